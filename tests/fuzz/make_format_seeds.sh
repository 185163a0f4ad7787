#!/usr/bin/env bash
# Seeds in the formats each reader may meet besides the game's own files: the
# formats a reader refuses reach its first checks, and variants of the one it
# takes (odd chunks, other sample depths, a stream that changes part-way)
# reach the decoder behind them. Fuzzing only from the game's own files never
# left 16-bit PCM WAV for the sound samples, and so never found MPEG audio
# that changes its channel count or a RIFF chunk declaring gigabytes.
#   make_format_seeds.sh OUT_DIR
# Writes OUT_DIR/<target>/<file> from short recipes (ffmpeg, sox and printf;
# tools/install-deps.sh installs them). Everything is made here; nothing is
# taken from elsewhere.
set -euo pipefail

out=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
separator=$'\n--8<--\n'
ff=(ffmpeg -nostdin -v error -y)
exact=(-fflags +bitexact -flags +bitexact -map_metadata -1)  # the same bytes on every run

# A 32-bit little-endian number as bytes; NUL bytes. Builtins only, as a save
# block takes thousands of them.
le32() {
  local bytes
  printf -v bytes '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)) $((($1 >> 16) & 255)) \
    $((($1 >> 24) & 255))
  printf '%b' "$bytes"
}
zeros() {
  local spaces
  printf -v spaces '%*s' "$1" ''
  printf '%b' "${spaces// /\\0}"
}

# keep TARGET NAME COMMAND...: runs COMMAND writing "$file", keeps it as a seed
# when it worked (an encoder missing from this FFmpeg only loses that seed).
keep() {
  local target=$1 name=$2
  shift 2
  mkdir -p "$out/$target"
  file=$work/$name
  if "$@" && [ -s "$file" ]; then cp "$file" "$out/$target/$name"; fi
  return 0
}

tone() {  # tone SECONDS RATE CHANNELS: a lavfi source of a 440 Hz tone
  echo "sine=f=440:r=$2:d=$1,aformat=channel_layouts=$([ "$3" = 1 ] && echo mono || echo "${3}c")"
}

# --- Sound samples: WAV of every PCM depth and layout, odd chunks, and the
# formats they are refused in (compressed audio, other containers, lists).
sample() {  # sample NAME SECONDS RATE CHANNELS ARGS...: an encoded tone
  local name=$1 seconds=$2 rate=$3 channels=$4
  shift 4
  keep sound_sample "$name" "${ff[@]}" -f lavfi -i "$(tone "$seconds" "$rate" "$channels")" "${exact[@]}" "$@" \
    "$work/$name"
}
sample pcm_u8_mono_11025.wav 0.05 11025 1 -c:a pcm_u8
sample pcm_s16_stereo_22050.wav 0.05 22050 2 -c:a pcm_s16le
sample pcm_s24_mono_48000.wav 0.03 48000 1 -c:a pcm_s24le
sample pcm_s32_stereo_44100.wav 0.02 44100 2 -c:a pcm_s32le
sample pcm_f32_mono_8000.wav 0.1 8000 1 -c:a pcm_f32le
sample pcm_f64_mono_44100.wav 0.01 44100 1 -c:a pcm_f64le
sample pcm_s16_six_channels_extensible.wav 0.01 44100 6 -c:a pcm_s16le
sample pcm_s16_rf64.wav 0.02 44100 1 -c:a pcm_s16le -rf64 always
sample alaw_mono_8000.wav 0.1 8000 1 -c:a pcm_alaw
sample adpcm_ms_mono_22050.wav 0.1 22050 1 -c:a adpcm_ms
sample adpcm_ima_stereo_22050.wav 0.1 22050 2 -c:a adpcm_ima_wav
sample mpeg_layer3_inside.wav 0.3 8000 1 -c:a libmp3lame -b:a 8k
sample mpeg_layer3_mono_8000.mp3 0.3 8000 1 -c:a libmp3lame -b:a 8k -write_xing 0 -id3v2_version 0
sample mpeg_layer3_with_tags.mp3 0.3 8000 2 -c:a libmp3lame -b:a 8k -metadata title=seed
sample mpeg_layer2_stereo_16000.mp2 0.2 16000 2 -c:a mp2 -b:a 32k
sample vorbis_mono_22050.ogg 0.2 22050 1 -c:a libvorbis -q:a 0
sample opus_stereo_48000.opus 0.1 48000 2 -c:a libopus -b:a 8k
sample flac_mono_44100.flac 0.05 44100 1 -c:a flac
sample aiff_mono_22050.aiff 0.05 22050 1 -c:a pcm_s16be
sample au_mono_8000.au 0.1 8000 1 -c:a pcm_mulaw
sample wave64_mono_22050.w64 0.05 22050 1 -c:a pcm_s16le
keep sound_sample sox_voc_mono_8000.voc sox -R -n -r 8000 -c 1 "$work/sox_voc_mono_8000.voc" synth 0.1 sine 440

# MPEG audio whose frames go from stereo to mono and back: the resampler made
# for the first frame must not be handed the others.
for channels in 1 2; do
  "${ff[@]}" -f lavfi -i "$(tone 0.3 8000 "$channels")" -c:a libmp3lame -b:a 8k -write_xing 0 \
    -id3v2_version 0 "${exact[@]}" -f mp3 "$work/part$channels.mp3" || true
done
stereo_mono_stereo() { cat "$work/part2.mp3" "$work/part1.mp3" "$work/part2.mp3" > "$file"; }
keep sound_sample mpeg_layer3_stereo_mono_stereo.mp3 stereo_mono_stereo

# Odd RIFF chunks around a small 16-bit PCM WAV at the mixer's rate.
"${ff[@]}" -f lavfi -i "$(tone 0.02 44100 1)" -c:a pcm_s16le "${exact[@]}" "$work/plain.wav"
pcm=$work/plain.wav
body() { tail -c +13 "$pcm"; }  # the chunks after "RIFF", size, "WAVE"
riff() {  # riff NAME: wraps stdin's chunks in a RIFF WAVE header
  local chunks=$work/chunks
  cat > "$chunks"
  mkdir -p "$out/sound_sample"
  { printf 'RIFF'; le32 $(($(stat -c %s "$chunks") + 4)); printf 'WAVE'; cat "$chunks"; } > "$out/sound_sample/$1"
}
{ printf 'junk'; le32 3; printf 'abc\0'; body; } | riff odd_chunk_before_format.wav
{ body; printf 'LIST'; le32 30; printf 'INFOINAM'; le32 5; printf 'tone\0\0ICMT'; le32 6; printf 'a seed'; } \
  | riff list_info_after_data.wav
{ body; printf 'id3 '; le32 10; printf 'ID3\4\0\0\0\0\0\0'; } | riff empty_id3_chunk.wav
{ tail -c +37 "$pcm"; head -c 36 "$pcm" | tail -c +13; } | riff data_before_format.wav
{ head -c 36 "$pcm" | tail -c +13; printf 'data'; le32 4294967295; tail -c +45 "$pcm"; } | riff data_of_unknown_length.wav
{ body; printf 'smpl'; le32 60; head -c 60 /dev/zero; } | riff sampler_chunk.wav
head -c 300 "$pcm" > "$out/sound_sample/cut_inside_data.wav"
head -c 40 "$pcm" > "$out/sound_sample/cut_inside_data_header.wav"

# Lists and playlists: the formats that make FFmpeg open other files itself.
printf 'ffconcat version 1.0\nfile sample.wav\nfile other.wav\n' > "$out/sound_sample/ffconcat.txt"
printf '#EXTM3U\n#EXTINF:1,\nsample.wav\n' > "$out/sound_sample/playlist.m3u8"
printf '[playlist]\nFile1=sample.wav\nNumberOfEntries=1\n' > "$out/sound_sample/playlist.pls"

# The same samples as the other sound readers take them: served for every name
# of the game's own project, and behind a project script of one event.
mkdir -p "$out/frontend_sound_samples" "$out/sound_project"
for file in "$out"/sound_sample/*; do
  name=$(basename "$file")
  cp "$file" "$out/frontend_sound_samples/$name"
  { printf 'EventProject = {\n  groups = {\n    { name = "fe", events = { { name = "A", file = "seed/%s" } } },\n  },\n}\n' \
      "$name"
    printf '%s' "$separator"; cat "$file"; } > "$out/sound_project/$name"
done

# --- Videos: the game's container and codecs in their variants (sound tracks,
# RGB pictures, a picture size that changes part-way), and the containers,
# codecs and lists the movie reader refuses.
clip() {  # clip NAME ARGS...: three pictures of 64 x 48 at 10 a second
  local name=$1
  shift
  keep video "$name" "${ff[@]}" -f lavfi -i testsrc=s=64x48:r=10:d=0.3 "$@" "${exact[@]}" "$work/$name"
}
clip mpeg4.mkv -c:v mpeg4 -q:v 10 -f matroska
clip mpeg4_in_band_headers.mkv -c:v mpeg4 -q:v 10 -bsf:v dump_extra=freq=keyframe -f matroska
clip ffv1_rgb.mkv -c:v ffv1 -pix_fmt bgr0 -f matroska
clip ffv1_yuv444.mkv -c:v ffv1 -pix_fmt yuv444p -f matroska
clip mjpeg.mkv -c:v mjpeg -q:v 10 -f matroska
clip h264.mkv -c:v libx264 -preset ultrafast -f matroska
clip vp8.webm -c:v libvpx -b:v 50k -f webm
clip mpeg4.avi -c:v mpeg4 -q:v 10 -f avi
clip mpeg4.mp4 -c:v mpeg4 -q:v 10 -f mp4
clip theora.ogv -c:v libtheora -q:v 1 -f ogg
clip mpeg2.ts -c:v mpeg2video -q:v 10 -f mpegts
clip flv1.flv -c:v flv -q:v 10 -f flv
for audio in "libvorbis -q:a 0" "pcm_s16le" "libmp3lame -b:a 8k"; do
  codec=${audio%% *}
  # shellcheck disable=SC2086 # the codec's options are words
  keep video "mpeg4_with_${codec}.mkv" "${ff[@]}" -f lavfi -i testsrc=s=64x48:r=10:d=0.3 \
    -f lavfi -i "$(tone 0.3 22050 2)" -c:v mpeg4 -q:v 10 -c:a $audio "${exact[@]}" -f matroska \
    "$work/mpeg4_with_${codec}.mkv"
done
# A clip that declares 64 x 48 and turns 320 x 240 part-way: each part carries
# its picture headers in its key frames, and the parts are joined unchanged.
for size in 64x48 320x240; do
  "${ff[@]}" -f lavfi -i "testsrc=s=$size:r=10:d=0.3" -c:v mpeg4 -q:v 10 -bsf:v dump_extra=freq=keyframe \
    "${exact[@]}" -f matroska "$work/part_$size.mkv" || true
done
printf 'ffconcat version 1.0\nfile part_64x48.mkv\nfile part_320x240.mkv\n' > "$work/parts.txt"
keep video picture_size_grows_part_way.mkv "${ff[@]}" -f concat -i "$work/parts.txt" -c copy "${exact[@]}" \
  -f matroska "$work/picture_size_grows_part_way.mkv"
printf 'ffconcat version 1.0\nfile intro.vid\n' > "$out/video/ffconcat.txt"
printf '#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nintro.vid\n#EXT-X-ENDLIST\n' > "$out/video/playlist.m3u8"

# --- Textures: PNG of every colour type and depth, interlaced, with text and
# gamma chunks, and the picture formats the texture reader refuses.
picture() {  # picture NAME ARGS...: a 16 x 16 test picture
  local name=$1
  shift
  keep texture "$name" "${ff[@]}" -f lavfi -i testsrc=s=16x16:d=1 -frames:v 1 "$@" "${exact[@]}" "$work/$name"
}
for format in rgb24 rgba gray ya8 pal8 rgb48be rgba64be gray16be ya16be monob; do
  picture "png_$format.tex" -c:v png -pix_fmt "$format" -f image2 -update 1
done
picture jpeg.tex -c:v mjpeg -pix_fmt yuvj420p -f image2 -update 1
picture bmp.tex -c:v bmp -f image2 -update 1
picture targa.tex -c:v targa -f image2 -update 1
picture gif.tex -c:v gif -f image2 -update 1
picture ppm.tex -c:v ppm -f image2 -update 1
picture pgm.tex -c:v pgm -pix_fmt gray -f image2 -update 1
picture tiff.tex -c:v tiff -f image2 -update 1
picture qoi.tex -c:v qoi -f image2 -update 1
picture webp.tex -c:v libwebp -f image2 -update 1
png=$out/texture/png_rgba.tex
if [ -f "$png" ]; then
  keep texture png_interlaced.tex convert "png:$png" -interlace PNG "png:$work/png_interlaced.tex"
  keep texture png_text_gamma_time.tex convert "png:$png" -set comment seed -set gamma 0.45 \
    -define png:include-chunk=tEXt,gAMA,tIME "png:$work/png_text_gamma_time.tex"
  keep texture png_two_colours_1bit.tex convert "png:$png" -colors 2 -depth 1 "png8:$work/png_two_colours_1bit.tex"
  keep texture psd.tex convert "png:$png" "psd:$work/psd.tex"
  keep texture hdr.tex convert "png:$png" "hdr:$work/hdr.tex"
  keep texture animated.tex "${ff[@]}" -f lavfi -i testsrc=s=16x16:r=5:d=0.6 -c:v apng -plays 0 "${exact[@]}" \
    -f apng "$work/animated.tex"
fi

# --- The save block, laid out as the game writes "file.sav": a profile with
# names, options and three filled tables, then the same with counts and
# volumes beyond what the layout holds, and cut short.
block() {  # block TABLE_COUNT MIC_VOLUME: a whole save block on stdout
  local tables=$1 volume=$2 t r c
  le32 1                                                                 # version
  printf 'Anna\0'; zeros 59; printf 'Bo\0'; zeros 61                      # the two names
  le32 0; le32 0; le32 0; le32 "$tables"; le32 25                        # skin, reserved, tables, ranks
  for option in 1 0 2 1 0; do le32 $option; done
  le32 "$volume"; le32 7; le32 $((0x8005))                               # microphones, awards
  for t in $(seq 0 49); do le32 $((t < 3 ? 0x30000 + t : 0)); done        # plays, sung together, solo
  for t in 0 1 2; do
    for r in $(seq 0 24); do
      for c in 0 1 2 3; do
        le32 $((t | (c % 3) << 8 | (r % 4) << 16)); le32 $(((25 - r) * 4000))
        printf 'Seed%02d\0' "$r"; zeros 57
      done
    done
  done
  head -c $(((50 - 3) * 7200)) /dev/zero
}
mkdir -p "$out/save_block"
block 3 7 > "$out/save_block/three_tables.sav"
block 2147483647 -5 > "$out/save_block/counts_past_the_layout.sav"
head -c 1000 "$out/save_block/three_tables.sav" > "$out/save_block/cut_short.sav"
