#pragma once
#include <rapidjson/document.h>

#include <string>

// Every JSON data file is read through here so that a broken file is logged
// the same way everywhere and never takes the game down. The parse is
// iterative: a file of absurdly deep nesting cannot exhaust the stack.
// A readable file still has to be type-checked by its reader before any
// value is taken out of it.

// Reads the file through ReadDataFile (scrambled files included) and parses
// it into doc. False, with a logged line naming the path, when the file is
// missing, empty or not valid JSON.
bool ParseJsonFile(const std::string& path, rapidjson::Document& doc);

// Parses text into doc; nameForLog names the source in the logged error.
bool ParseJsonText(const std::string& text, rapidjson::Document& doc, const std::string& nameForLog);
