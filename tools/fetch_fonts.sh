#!/usr/bin/env bash
# Copies the game's two fonts out of Debian's font packages into res/fonts/,
# with the packages' copyright and licence texts beside them. The copies are
# committed, so the game does not need these packages at run time; run this
# only to refresh them. Run from anywhere; installs the packages if missing.
#
#   PoetsenOne.ttf     <- Comfortaa-Bold.ttf (fonts-comfortaa), a rounded
#                         display face standing in for the menu font
#   BebasNeueBold.ttf  <- BebasNeue-Bold.otf (fonts-bebas-neue); an OpenType
#                         file under a .ttf name, which FreeType reads by its
#                         content, not its extension
#
# The credits (res/strings.json, THANKS19 and THANKS20) and res/README.md name
# the fonts copied here, their authors and licences: change them with the
# fonts (tests/ui/CreditsContent_test.cpp reads the families from the files).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$root/res/fonts"

packages=(fonts-comfortaa fonts-bebas-neue)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Where a package keeps a file moves between releases; ask dpkg.
find_in_package() {
  local package="$1" name="$2"
  dpkg -L "$package" | grep -E "/${name}\$" | head -n 1
}

copy_font() {
  local package="$1" source_name="$2" target_name="$3"
  local source
  source="$(find_in_package "$package" "$source_name")"
  if [ -z "$source" ] || [ ! -f "$source" ]; then
    echo "fetch_fonts: $source_name not found in $package" >&2
    exit 1
  fi
  install -D -m 0644 "$source" "$out/$target_name"
  install -D -m 0644 "/usr/share/doc/$package/copyright" "$out/${target_name%.ttf}.copyright.txt"
  echo "wrote res/fonts/$target_name from $source"
}

copy_font fonts-comfortaa Comfortaa-Bold.ttf PoetsenOne.ttf
copy_font fonts-bebas-neue BebasNeue-Bold.otf BebasNeueBold.ttf
