#!/usr/bin/env bash
# Installs what building and testing Orvane needs on Debian 12, skipping what is already there.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config git
  libboost1.81-dev libcurl4-openssl-dev libssl-dev nlohmann-json3-dev libbrotli-dev
  libwebkit2gtk-4.1-dev libicu-dev libgtest-dev libgmock-dev libbenchmark-dev
  libjpeg-dev zlib1g-dev
  xvfb xauth webkit2gtk-driver openbox iproute2 python3 python3-cryptography
  ffmpeg clang-16 libfuzzer-16-dev
  # The web view plays media through GStreamer: MP4 and MPEG-TS demuxing, H.264, AAC and MP3.
  gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-libav
  nodejs npm
)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
    || missing+=("$package")
done
# A machine that already has Node.js 20 from elsewhere needs neither Debian's nodejs nor npm.
if command -v node >/dev/null && command -v npm >/dev/null; then
  filtered=()
  for package in "${missing[@]}"; do
    [[ "$package" == nodejs || "$package" == npm ]] || filtered+=("$package")
  done
  missing=("${filtered[@]}")
fi
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi

# UI dependencies, exactly as locked.
for dir in ui tests/e2e; do
  if [[ -f "$dir/package-lock.json" ]]; then
    if [[ ! -d "$dir/node_modules" || "$dir/package-lock.json" -nt "$dir/node_modules/.package-lock.json" ]]; then
      (cd "$dir" && npm ci --no-audit --no-fund)
    fi
  fi
done
