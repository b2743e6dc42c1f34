#!/usr/bin/env bash
# GNOME's settings as a user left them before logging in, then the test.
#   desktoplook_gnome.sh TST_DESKTOPLOOK
set -euo pipefail
gsettings set org.gnome.desktop.interface font-name 'DejaVu Serif 13'
gsettings set org.gnome.desktop.interface text-scaling-factor 1.25
gsettings set org.gnome.desktop.interface cursor-blink-time 900
# The settings daemon has them once the X resources say 1.25 × 96 dpi.
for _ in $(seq 1 100); do
  xprop -root RESOURCE_MANAGER | grep -q 'Xft.dpi:[[:space:]]*120' && break
  sleep 0.1
done
exec "$1" gnomeSettings
