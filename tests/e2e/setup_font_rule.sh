#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# With "Segoe UI" installed the setup window takes the dialog font rule; every label then
# holds its text and every button its caption, as the running program measures them.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
program=$(portable_copy "$1")

# Liberation Sans installed once more under the family name "Segoe UI", in a font folder of
# the test's own, beside the system's fonts.
mkdir -p "$work_dir/fonts" "$work_dir/font-cache"
for style in Regular Bold; do
    file=$(fc-match -f '%{file}' "Liberation Sans:style=$style")
    [ -f "$file" ] || fail "no Liberation Sans $style (fonts-liberation)"
    cp "$file" "$work_dir/fonts/"
done
cat >"$work_dir/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="no">/etc/fonts/fonts.conf</include>
  <dir>$work_dir/fonts</dir>
  <cachedir>$work_dir/font-cache</cachedir>
  <match target="scan">
    <test name="file" compare="contains"><string>$work_dir/fonts/</string></test>
    <edit name="family" mode="assign" binding="same"><string>Segoe UI</string></edit>
  </match>
</fontconfig>
CONF
export FONTCONFIG_FILE=$work_dir/fonts.conf
[ "$(fc-match -f '%{family}' 'Segoe UI')" = "Segoe UI" ] || fail "fontconfig does not list Segoe UI"

report=$work_dir/layout.txt
cd "$work_dir"
QUORVANE_LAYOUT_REPORT=$report start_program "$program"
setup=$(wait_window '^Quorvane$')
deadline=$((SECONDS + 10))
until [ -f "$report" ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the program wrote no layout report"
    sleep 0.1
done

IFS=$'\t' read -r _ family drawn _ < <(grep '^font' "$report")
[ "$family" = "Segoe UI" ] && [ "$drawn" = "Segoe UI" ] || fail "the window's font is $family, drawn as $drawn"
[ "$(grep -c '^label' "$report")" -ge 10 ] || fail "too few labels reported"
cut=$(awk -F'\t' '($1 == "label" || $1 == "button") && $3 < $4 { print $2 " is " $3 " wide, needs " $4 }' "$report")
[ -z "$cut" ] || fail "cut under the font rule: $cut"

press "$setup" Escape
wait_exit 10
[ "$exit_code" = "0" ] || fail "exit code $exit_code"
echo "PASS"
