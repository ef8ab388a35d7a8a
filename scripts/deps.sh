#!/usr/bin/env bash
# Installs what building, running and testing QUENDA need on Debian 12,
# only the packages that are missing. Needs root (or sudo) when something is missing.
set -euo pipefail

paquetes=(build-essential cmake ninja-build qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql libsqlite3-dev libgl-dev
          postgresql googletest libgtest-dev libbenchmark-dev xvfb xauth fonts-dejavu-core fonts-wine fonts-liberation2 ccache
          qt6-translations-l10n poppler-utils python3-aiosmtpd sshfs openssh-sftp-server acl libacl1-dev
          sqlite3 procps)
# One query for all of them, read by the shell itself: with everything installed
# the check costs that one dpkg-query and no other process.
declare -A instalado=()
while read -r nombre estado; do
  if [ "$estado" = "install ok installed" ]; then instalado[$nombre]=1; fi
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${paquetes[@]}" 2>/dev/null)
faltan=()
for p in "${paquetes[@]}"; do
  [ -n "${instalado[$p]:-}" ] || faltan+=("$p")
done
[ ${#faltan[@]} -eq 0 ] && exit 0

echo "Installing: ${faltan[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${faltan[@]}"
