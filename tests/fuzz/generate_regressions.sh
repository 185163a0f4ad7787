#!/usr/bin/env bash
# Writes the kept inputs that are too large to keep as files: each is made
# again from a short recipe. The replay (`make test`) and `make fuzz` read them
# like the files in regressions/<target>/.
#   generate_regressions.sh OUT_DIR
# Needs the ffmpeg program (tools/install-deps.sh installs it).
set -euo pipefail

out=$1
mkdir -p "$out/video"

# One MPEG-4 picture of 8176 x 8176 in the game's container: 700 KB of a black
# frame that asked the decoder for 0.6 to 1.8 GB before the movie reader
# refused pictures larger than the game draws.
ffmpeg -nostdin -v error -y -f lavfi -i color=c=black:s=8176x8176:r=25 -frames:v 1 -c:v mpeg4 -q:v 31 \
  -fflags +bitexact -flags +bitexact -f matroska "$out/video/mpeg4_8176x8176.vid.part"
mv "$out/video/mpeg4_8176x8176.vid.part" "$out/video/mpeg4_8176x8176.vid"
