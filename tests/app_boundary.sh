#!/usr/bin/env bash
# The app's behaviours reach the platform only through what a behaviour may use: never the
# install's settings, the command line, the runner, the window, the renderer's internals, Bullet's
# objects behind the physics world or the RTC engine's backends.
set -u
root=$1
cd "$root" || exit 2
bad=$(grep -rnE '#include "platform/(core/app_internals\.h|services/settings\.h|physics/(bullet_world|collider_body)\.h|runner/|desktop/|render/gl|rtc/(rtc_service|rtc_inbox|in_process_service)\.h)' \
  shell progress placement scenario remote i18n 2>/dev/null)
if [[ -n $bad ]]; then
  echo "behaviours include platform-only headers:"
  echo "$bad"
  exit 1
fi
echo "behaviours keep to the platform's public headers"
