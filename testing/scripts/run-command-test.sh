#!/usr/bin/env bash
# The run command (scripts/run.sh PROGRAM) on a built tree, as a newcomer
# meets it:
#   run-command-test.sh BUILD PROGRAM
# What it builds: the targets it names exist, their build holds no test
# program, and it holds every file the program's start uses. Its start, in a
# home of its own and offscreen: the first start's files are made and the
# program reaches its first dialog (the marel_first_dialog plug-in reports
# it and ends the program).
set -euo pipefail
build=$(cd "$1" && pwd)
program=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
fail() { echo "FAIL ($program): $*" >&2; exit 1; }

# The company schema files beside the program in folder $1 of the build tree.
company_schema() { for f in "$root"/server/*/*.scm; do uses+=("$1/schema/$(basename "$f")"); done; }
# What each program's start reads from the build tree, and its first dialog.
case $program in
  tvrx_cs)
    uses=(tvrx_cs/tvrx_cs tvrx_cs/plugins/libbarplug.so tvrx_cs/libhostwrap.so tvrx_cs/libfprdrv.so
          tvrx_cs/libcashlink.so tvrx_cs/libposmaster.so tvrx_cs/mardts tvrx_cs/marel_addin_probe
          AddIn/libexample_addin.so "tvrx_cs/printforms/genreports/demo/Платежи по месяцам.cbf"
          tools/marel_demo_company tools/marel_receipt_program tools/marel_form_resource tools/marel_katran5_server)
    # The print-form inspector's tables and indexes: the company schema beside the program.
    company_schema tvrx_cs
    dialog='FIRST DIALOG tvrx::TForm_in | Введите входной идентификатор и пароль' ;;
  MarAdmin)
    uses=(admin/MarAdmin admin/scripts/libwsfrun.so admin/MarAdmin.scn admin/schemabuh/accounting.scm
          admin/scripts/make_schema.js tvrx_cs/marel_addin_probe tools/marel_demo_company)
    # "loaddll=rebuild" of the scenario file: the company schema beside the program.
    company_schema admin
    dialog='FIRST DIALOG QDialog | Соединение с сервером' ;;
  *) fail "no such program" ;;
esac

mapfile -t targets < <(bash "$root/scripts/run.sh" --targets "$program")
[ ${#targets[@]} -gt 0 ] || fail "run.sh --targets names nothing"
for t in "${targets[@]}"; do
  ninja -C "$build" -t query "$t" >/dev/null 2>&1 || fail "run.sh names $t, which the build does not have"
done
# Everything the targets' build reaches (every file of their build graph),
# as paths of the build tree.
closure=$(ninja -C "$build" -t graph "${targets[@]}" | sed -n 's/.*label="\([^"]*\)".*/\1/p' | sed "s|^$build/||")
for f in "${uses[@]}"; do
  grep -qxF "$f" <<<"$closure" || fail "the start uses $f, which the run command does not build"
done
# Listed from a copy of the tree's test files: ctest writes its log into the
# tree it lists, and in the tree itself that would cut short the log of the
# very run this test is part of.
listing=$(mktemp -d /tmp/marel-run-test-list-XXXXXX)
(cd "$build" && find . -name CTestTestfile.cmake -print0 | xargs -0 cp --parents -t "$listing")
tests=$(ctest --test-dir "$listing" --show-only=json-v1 | python3 -c '
import json, sys
build = sys.argv[1] + "/"
for t in json.load(sys.stdin)["tests"]:
    c = t.get("command") or [""]
    if c[0].startswith(build):
        print(c[0][len(build):])' "$build" | sort -u)
rm -rf "$listing"
[ -n "$tests" ] || fail "ctest lists no test programs in $build"
built_tests=$(comm -12 <(sort -u <<<"$closure") <(echo "$tests"))
[ -z "$built_tests" ] || fail "the run command builds test programs: $built_tests"

# The start, in a sandbox: no folder of the caller's is read or written.
sandbox=$(mktemp -d /tmp/marel-run-test-XXXXXX)
trap 'rm -rf "$sandbox"' EXIT
mkdir -m 700 "$sandbox/runtime"
unset XDG_CONFIG_HOME XDG_DATA_HOME MAREL_WINDOWS_DIR MAREL_APPDATA_DIR MAREL_TEMP_DIR MAREL_PROGRAM_DIR \
      MAREL_RUNTIME_DIR MAREL_POSMASTER_DATA MAREL_SCHEMA_DIR MAREL_DEMO_LOGIN MAREL_CI
rc=0
HOME=$sandbox/home XDG_RUNTIME_DIR=$sandbox/runtime MAREL_BUILD_DIR=$build QT_QPA_PLATFORM=offscreen \
  QT_PLUGIN_PATH=$build/testing/qtplugins QT_QPA_GENERIC_PLUGINS=marelfirstdialog \
  timeout 300 bash "$root/scripts/run.sh" "$program" </dev/null >"$sandbox/out" 2>&1 || rc=$?
out=$(cat "$sandbox/out")
[ $rc = 0 ] || fail "run.sh ended with $rc: $out"
grep -qxF "$dialog" <<<"$out" || fail "expected \"$dialog\": $out"

data=$sandbox/home/.local/share/marel
[ -s "$data/demo-company.db" ] || fail "no demo company: $out"
# The workstation's fiscal settings come before the demo's print-form lists.
iconv -f CP1251 -t UTF-8 "$data/client/variraze.ini" | grep -q '^\[FISCAL\]' || fail "variraze.ini has no [FISCAL]"
password=$(sed -n 's/^password (shown only now, write it down): //p' <<<"$out")
[ -n "$password" ] || fail "no password shown: $out"
if [ "$program" = tvrx_cs ]; then
  ini=$sandbox/home/.config/marel/marel.ini
  grep -q '^USER NAME=admin' "$ini" || fail "marel.ini does not name the login"
  ! grep -qF "$password" "$ini" || fail "marel.ini holds the password"
  receipts=$(sed -n 's/^PrgFile=//p' "$data/client/kassa.ini" | tr -d '\r')
  [ -x "$receipts" ] || fail "kassa.ini names no receipt program: $receipts"
fi
echo "$program: ${#targets[@]} targets, no test program; $(grep '^FIRST DIALOG' <<<"$out")"
