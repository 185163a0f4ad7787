#!/bin/sh
# Runs a command (a lyrvan-shots run) with two microphones on a machine that
# has no sound card: SDL's ALSA driver is given two capture devices, each
# ALSA's file plugin reading a pipe that a small loop fills with silence at the
# microphones' pace, and an output device whose pipe is drained at the
# speakers' pace (so neither side spins). SDL's disk driver offers only one
# capture device, which is enough for one microphone.
#
#   tools/shots/two_microphones.sh COMMAND [ARGUMENTS...]
#   e.g. tools/shots/two_microphones.sh build/test/tools/shots/lyrvan-shots \
#          tools/shots/songselect_road.txt build/test/shots-two
#
# Needs nothing beyond ALSA's own library (every SDL build on Debian has it).
set -eu

if [ "$#" -lt 1 ] || [ "$1" = "--help" ]; then
  sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'
  [ "$#" -ge 1 ] && exit 0
  exit 2
fi

dir=$(mktemp -d "${TMPDIR:-/tmp}/lyrvan-mics.XXXXXX")
groups=""
cleanup() {
  # Each loop runs in a process group of its own, ended with all it started.
  for group in $groups; do kill -- "-$group" 2>/dev/null || true; done
  rm -rf "$dir"
}
trap cleanup EXIT INT TERM

# Runs a shell loop in a process group of its own.
loop() {
  setsid sh -c "$1" &
  groups="$groups $!"
}

mkfifo "$dir/mic1" "$dir/mic2" "$dir/speakers"
# Each pipe is held open for reading and writing by its loop, so the game may
# close and reopen its devices (it does on every song select) without an end
# of file or a broken pipe on either side.
# 44100 Hz, 16-bit mono: 8820 bytes every tenth of a second.
for mic in mic1 mic2; do
  loop "exec 3<>'$dir/$mic'; while :; do head -c 8820 /dev/zero >&3; sleep 0.1; done"
done
# Stereo output: 17640 bytes every tenth of a second, drained a little faster.
loop "exec 3<>'$dir/speakers'; while :; do dd bs=32768 count=1 status=none <&3 >/dev/null; sleep 0.1; done"

cat >"$dir/asound.conf" <<EOF
pcm.!default {
  type file
  slave.pcm "null"
  file "$dir/speakers"
  format "raw"
  hint { show on description "Speakers" }
}
# "sysdefault:NAME" is a prefix SDL lists capture devices by.
pcm.!sysdefault {
  @args [ CARD ]
  @args.CARD { type string default "mic1" }
  type file
  slave.pcm "null"
  file "/dev/null"
  infile { @func concat strings [ "$dir/" \$CARD ] }
  format "raw"
  hint { show on description "Microphone" }
}
pcm."sysdefault:mic1" { type null }
pcm."sysdefault:mic2" { type null }
EOF

export SDL_AUDIODRIVER=alsa
export ALSA_CONFIG_PATH="/usr/share/alsa/alsa.conf:$dir/asound.conf"
"$@"
