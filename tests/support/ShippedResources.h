#pragma once
#include <set>
#include <string>

// Makes dir/res a tree of links to the shipped content. Each folder named in
// `ownFolders` (paths below res/, e.g. "json" and "json/ending") is instead a
// real folder holding links, so a test may remove or replace its entries
// without touching the shipped files; each entry named in `left` is not made,
// for the test to write or copy itself.
void LinkShippedResources(const std::string& dir, const std::set<std::string>& ownFolders,
                          const std::set<std::string>& left = {});
