#!/usr/bin/env bash
# Builds each fuzz target's seed corpus from the game's own data, and from
# recipes for the other formats each reader may meet (make_format_seeds.sh).
#   make_seeds.sh BUILD_DIR
# Seeds go to BUILD_DIR/fuzz-seeds/<target>/ (rebuilt every run). Data the
# game writes rather than ships (display settings, microphone choice) has a
# seed in tests/fuzz/seeds/<target>/.
set -euo pipefail

build=$1
here=$(cd "$(dirname "$0")" && pwd)
stage=$build/game
out=$build/fuzz-seeds
separator=$'\n--8<--\n'
rm -rf "$out"
mkdir -p "$out"

seed() {  # seed TARGET FILE...
  local target=$1
  shift
  mkdir -p "$out/$target"
  for file in "$@"; do
    [ -f "$file" ] && cp "$file" "$out/$target/$(basename "$(dirname "$file")")_$(basename "$file")"
  done
  return 0
}

# Inputs made of several files joined by the "--8<--" line (see fuzz_files.h).
joined() {  # joined OUT FILE...
  local target_file=$1
  shift
  : > "$target_file"
  local first=1
  for file in "$@"; do
    [ $first -eq 1 ] || printf '%s' "$separator" >> "$target_file"
    first=0
    cat "$file" >> "$target_file"
  done
}

seed content_database "$stage/content.xml"
seed note_track "$stage"/songs/*/*.xml
seed config_script "$stage/Config.lua"
seed score_settings_script "$stage"/game/settings/*.lua
seed skin_layout_script "$stage"/game/skins/*/layout.lua
seed particle_script "$stage"/game/skins/*/particle/*.lua
seed word_list "$stage/BadWordsutf8.bin"
seed font_descriptor "$stage"/fonts/*.fnt
seed texture "$stage"/shaders/textures/white.tex "$stage"/frontend/common/textures/LDSVicon/LDSV1.tex \
  "$stage"/frontend/common/textures/LDSVicon/Loadback.tex
find "$stage/fonts" -name '*.tex' -size -64k | head -n 2 | while read -r file; do seed texture "$file"; done
seed scene_script "$stage"/frontend/skins/*/world.lua "$stage"/frontend/skins/*/scripts/*.lua
for target in "$here"/seeds/*/; do
  seed "$(basename "$target")" "$target"*
done

seed screen_script "$stage"/frontend/skins/shared/scripts/*.lua
seed frontend_sound_project "$stage"/sound/banks/*.fev
seed academy_settings "$stage/academy/settings.lua"
mkdir -p "$out/skin_folder" "$out/skin_layout_hud" "$out/frontend_sound_samples"
for skin in default ember; do
  joined "$out/skin_folder/$skin" "$stage/frontend/skins/$skin/world.lua" \
    "$stage/frontend/skins/$skin/textures/cursors/cursor1.tex" "$stage/frontend/skins/$skin/textures/menus/bk1.tex"
done
for trail in easy med hard; do
  joined "$out/skin_layout_hud/$trail" "$stage/game/skins/Lyrvan/layout.lua" \
    "$stage/game/skins/Lyrvan/particle/trl-$trail.lua"
done
joined "$out/frontend_sound_samples/default" "$stage/sound/banks/default/navigate.wav" \
  "$stage/sound/banks/default/swoosh_up.wav" "$stage/sound/banks/default/score_tick.wav"

seed sound_sample "$stage"/sound/banks/default/navigate.wav "$stage"/sound/banks/default/swoosh_up.wav \
  "$stage"/sound/banks/default/score_tick.wav
mkdir -p "$out/sound_project"
joined "$out/sound_project/default" "$stage/sound/banks/default.fev" "$stage/sound/banks/default/score_tick.wav"

mkdir -p "$out/strings"
joined "$out/strings/russian" "$stage/strings/LangFiles/Russian_Strings.bin" "$stage/strings/TextEnum/LanguageStrings.lua"

# An archive of the settings scripts, packed by the game's own tool.
packed=$(mktemp -d)
if ASAN_OPTIONS=detect_leaks=0 "$build/tools/archive/lyrvan-archive" pack "$stage/game/settings" "$packed" \
  > /dev/null; then
  mkdir -p "$out/archive"
  joined "$out/archive/settings" "$packed/Archive.log" "$packed/Archive"
fi
rm -rf "$packed"

# A one-second music video, as the demo-song generator makes the game's own.
mkdir -p "$out/video"
track=$(ls "$stage"/songs/*/solo.xml | head -n 1)
ASAN_OPTIONS=detect_leaks=0 "$build/tools/demosongs/lyrvan_demosongs" "$track" "$out/video/short.vid" 1 \
  > /dev/null || true

# Other formats: sound samples, videos, pictures and the save block.
bash "$here/make_format_seeds.sh" "$out"

# The text readers meet their files as editors save them: with and without a
# UTF-8 byte-order mark, with either line end, in UTF-16; scripts also
# precompiled (the chunk kept from the settings script's findings).
text_variants() {  # text_variants TARGET: variants of the target's first seed
  local dir=$out/$1 first
  first=$(find "$dir" -maxdepth 1 -type f 2> /dev/null | sort | head -n 1)
  [ -n "$first" ] || return 0
  local name
  name=$(basename "$first")
  sed '1s/^\xef\xbb\xbf//' "$first" > "$dir/no_bom_$name"
  { printf '\xef\xbb\xbf'; cat "$dir/no_bom_$name"; } > "$dir/bom_$name"
  sed 's/$/\r/' "$dir/no_bom_$name" > "$dir/crlf_$name"
  tr -d '\r' < "$dir/no_bom_$name" > "$dir/lf_$name"
  iconv -f UTF-8 -t UTF-16 "$dir/no_bom_$name" > "$dir/utf16_$name" 2> /dev/null || rm -f "$dir/utf16_$name"
}
lua_targets=(config_script score_settings_script skin_layout_script particle_script scene_script screen_script
  display_settings_script microphone_choice_script academy_settings)
for target in "${lua_targets[@]}" content_database note_track font_descriptor word_list; do
  text_variants "$target"
done
for target in "${lua_targets[@]}"; do
  seed "$target" "$here/regressions/config_script/lua_bytecode_oom.luac"
done
# XML with a document type declaring entities, which the XML reader does not expand.
for target in content_database note_track; do
  first=$(find "$out/$target" -maxdepth 1 -name 'no_bom_*' | head -n 1)
  if [ -n "$first" ]; then
    sed '0,/^<[^?!]/s//<!DOCTYPE x [<!ENTITY a "aaaaaaaa"><!ENTITY b "\&a;\&a;\&a;\&a;">]>\n&/' "$first" \
      > "$out/$target/doctype_entities.xml"
  fi
done
