#!/usr/bin/env bash
# Installs the Debian packages the build needs, when they are missing. Safe to run again.
set -euo pipefail

packages=(
  build-essential g++ cmake ninja-build pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev libsndfile1-dev libsamplerate0-dev libsoxr-dev libblas-dev
  qt6-base-dev qt6-tools-dev libqt6opengl6-dev libxkbcommon-dev libgl-dev fonts-dejavu-core xvfb xauth
  libavformat-dev libavcodec-dev libswresample-dev libavutil-dev
  sox sndfile-programs ffmpeg locales-all
  clang libclang-rt-14-dev lld
  portaudio19-dev libasound2-dev jackd2 libjack-jackd2-dev
  libsgutils2-dev libx11-dev
  libburn-dev
)
# Peers some tests play against; a test skips when its peer is missing, so a machine whose archive lacks one
# still builds and tests.
optional=(
  dragonfly-reverb-vst zam-plugins x11-utils xdotool
  cdrdao bchunk
)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
missing_optional=()
for p in "${optional[@]}"; do
  installed "$p" || missing_optional+=("$p")
done

if [ ${#missing[@]} -eq 0 ] && [ ${#missing_optional[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  if [ ${#missing[@]} -eq 0 ]; then
    echo "setup: optional peers missing (their tests skip): ${missing_optional[*]}" >&2
    exit 0
  fi
  echo "setup: these packages are missing: ${missing[*]}" >&2
  echo "setup: run as root:  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi

echo "setup: installing ${missing[*]} ${missing_optional[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
if [ ${#missing[@]} -ne 0 ]; then
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
for p in "${missing_optional[@]}"; do
  apt-get install -y -q --no-install-recommends "$p" || echo "setup: $p could not be installed; its tests skip" >&2
done
