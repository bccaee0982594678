#!/usr/bin/env bash
# Installs the Debian packages the build needs, when they are missing. Safe to run again.
set -euo pipefail

packages=(
  build-essential g++ cmake ninja-build pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev libsndfile1-dev libsamplerate0-dev libsoxr-dev libblas-dev
  qt6-base-dev qt6-tools-dev libqt6opengl6-dev libxkbcommon-dev libgl-dev fonts-dejavu-core xvfb xauth
  libavformat-dev libavcodec-dev libswresample-dev libavutil-dev
  sox sndfile-programs ffmpeg locales-all
  clang libclang-rt-14-dev
  portaudio19-dev libasound2-dev jackd2 libjack-jackd2-dev
  dragonfly-reverb-vst
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "setup: these packages are missing: ${missing[*]}" >&2
  echo "setup: run as root:  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
