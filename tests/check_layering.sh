#!/usr/bin/env bash
# Fails when a game folder includes anything but platform/ headers, its own game folders and the
# standard library, or when the autopilot includes anything but platform/ and its own headers.
set -u
root="$1"
status=0
for folder in state level rides fuel intro menu race world services; do
  [ -d "$root/$folder" ] || continue
  while IFS= read -r line; do
    file="${line%%:*}"
    inc=$(sed -E 's/.*#include[[:space:]]*[<"]([^">]+)[">].*/\1/' <<<"$line")
    case "$inc" in
      platform/*|state/*|level/*|rides/*|fuel/*|intro/*|menu/*|race/*|world/*|services/*) ;;
      */*|*.h|*.hpp) echo "$file: includes \"$inc\"; game code reaches the engine through platform/ only"; status=1 ;;
    esac
  done < <(grep -rHn -E '^[[:space:]]*#include' "$root/$folder" --include='*.h' --include='*.cpp')
done
# The autopilot plays through the player's inputs only: platform/ headers and its own.
while IFS= read -r line; do
  file="${line%%:*}"
  inc=$(sed -E 's/.*#include[[:space:]]*[<"]([^">]+)[">].*/\1/' <<<"$line")
  case "$inc" in
    platform/*|autopilot/*) ;;
    */*|*.h|*.hpp) echo "$file: includes \"$inc\"; the autopilot reaches the game through platform/ only"; status=1 ;;
  esac
done < <(grep -rHn -E '^[[:space:]]*#include' "$root/autopilot" --include='*.h' --include='*.cpp')
exit $status
