#!/usr/bin/env bash
# Installs what is missing, builds one program with what its first start
# needs, and starts it:
#
#   ./scripts/run.sh [PROGRAM] [ARGUMENTS...]   PROGRAM: tvrx_cs (the default), MarelCRM, MarelOrder, stockmini or MarAdmin
#   ./scripts/run.sh --targets [PROGRAM]        prints the build targets and ends
#
# It builds into build-run/ (MAREL_BUILD_DIR names another tree), optimised
# and without debug information, only the targets below: no test programs.
# On the first run it creates the demo company database (SQLite) and a
# marel.ini that points at it. The demo company's first login, its owner, is
# MAREL_DEMO_LOGIN (default "admin"); its password is asked on the terminal,
# or made at random and shown once when there is no terminal. marel.ini gets
# the login, never the password.
set -euo pipefail
cd "$(dirname "$0")/.."

# What each program's start uses: the program and what lies beside it in its
# folder (drivers, plug-ins, the add-in probe, the remote-warehouse receiver),
# the demo company maker, and the tools and files this script hands it.
declare -A TARGETS=(
  [tvrx_cs]="tvrx_cs barplug hostwrap_library fprdrv cashlink posmaster mardts marel_addin_probe
             marel_example_addin genreports_demo_cbf marel_demo_company marel_receipt_program
             marel_form_resource marel_katran5_server"
  [MarAdmin]="MarAdmin marel_wsfrun marel_addin_probe marel_demo_company"
  [MarelCRM]="MarelCRM marel_addin_probe marel_example_addin marel_price_reader marel_demo_export marel_demo_company marel_callcentre_emulator"
  [MarelOrder]="MarelOrder marel_planning_addin marel_price_reader marel_order_example_addin marel_demo_company"
  [stockmini]="stockmini marel_demo_company"
)
only_targets=0
[ "${1:-}" = --targets ] && { only_targets=1; shift; }
program=tvrx_cs
if [ -n "${1:-}" ] && [ -n "${TARGETS[$1]:-}" ]; then
  program=$1
  shift
fi
read -r -a targets <<<"$(echo ${TARGETS[$program]})"
if [ $only_targets = 1 ]; then
  printf '%s\n' "${targets[@]}"
  exit 0
fi

bash scripts/install-deps.sh
export MAREL_BUILD_DIR=${MAREL_BUILD_DIR:-build-run}
MAREL_RUN=1 bash scripts/build.sh "${targets[@]}"
BUILD=$MAREL_BUILD_DIR

# The stand-ins the programs reach on the session bus (the call centre, the
# Katran servers) are started by the bus on their first call. Without a
# session bus (a console, a bare X server) the script runs again inside a
# bus of its own.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && [ ! -S "${XDG_RUNTIME_DIR:-/nonexistent}/bus" ] \
   && [ -z "${MAREL_RUN_BUS:-}" ] && command -v dbus-run-session >/dev/null; then
  export MAREL_RUN_BUS=1
  exec dbus-run-session -- bash "$PWD/scripts/run.sh" "$program" "$@"
fi
# A service file goes where the bus looks for it (the user's data folder, and
# the runtime folder, which a bus started with another home reads too); the
# bus reads its folders again, as one started before they existed does not.
bus_service() { # NAME COMMAND
  local dir
  for dir in "${XDG_DATA_HOME:-$HOME/.local/share}/dbus-1/services" ${XDG_RUNTIME_DIR:+"$XDG_RUNTIME_DIR/dbus-1/services"}; do
    mkdir -p "$dir"
    printf '[D-BUS Service]\nName=%s\nExec=%s\n' "$1" "$2" > "$dir/$1.service"
  done
  dbus-send --session --type=method_call --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.ReloadConfig >/dev/null 2>&1 || true
}

conf=${MAREL_WINDOWS_DIR:-${XDG_CONFIG_HOME:-$HOME/.config}/marel}
data=${XDG_DATA_HOME:-$HOME/.local/share}/marel
login=${MAREL_DEMO_LOGIN:-admin}
make_demo_company() {
  mkdir -p "$data/client" "$data/reports"
  bash scripts/demo-variraze.sh "$data"
  # The demo's print-form lists go into the same variraze.ini.
  if [ ! -f "$data/demo-company.db" ]; then
    # Beside it the empty demo-company-2.db, into which a period can be closed,
    # and sklad-2.db, the remote warehouse "Склад №2" that receives packets.
    MAREL_SCHEMA_DIR="$PWD/server" "$BUILD/tools/marel_demo_company" --login "$login" --client "$data/client" \
      --reports "$data/reports" --second "$data/demo-company-2.db" --remote "$data/sklad-2.db" "$data/demo-company.db"
  fi
}
# MarAdmin is offered the demo company's folder as its server.
if [ "$program" = MarAdmin ]; then
  make_demo_company
  [ $# -eq 0 ] && set -- "sqlite:$data"
  exec "$BUILD/admin/MarAdmin" "$@"
fi
if [ ! -f "$conf/marel.ini" ]; then
  mkdir -p "$conf"
  make_demo_company
  printf '[SERVER]\r\nSERVER NAME=sqlite:%s\r\nDATABASE MAIN=demo\r\nUSER NAME=%s\r\nCRM USER NAME=%s\r\n[CLIENT]\r\nSTATUS=1\r\nMARELDIR=%s\r\nREPORTDIR=%s\r\n' \
    "$data/demo-company.db" "$login" "$login" "$data/client" "$data/reports" | iconv -f UTF-8 -t CP1251 > "$conf/marel.ini"
  chmod 600 "$conf/marel.ini"
  echo "marel.ini written: $conf/marel.ini"
fi
# MarelCRM: the user its login dialog offers, and the example library in
# its add-in folder "exp", where the demo company's configuration names it.
if [ "$program" = MarelCRM ]; then
  if ! grep -qs '^CRM USER NAME=' "$conf/marel.ini"; then
    sed -i "/^\[SERVER\]/a CRM USER NAME=$login\r" "$conf/marel.ini"
  fi
  mkdir -p "$BUILD/crm/exp" && chmod 755 "$BUILD/crm/exp"
  install -m 755 "$BUILD/AddIn/libexample_addin.so" "$BUILD/crm/exp/libexample_addin.so"
  install -m 755 "$BUILD/AddIn/libcsv_price_reader.so" "$BUILD/crm/exp/libcsv_price_reader.so"
  install -m 755 "$BUILD/AddIn/libdemo_export.so" "$BUILD/crm/exp/libdemo_export.so"
  # The demo's Word print forms in the templates folder beside the program,
  # without overwriting one the user changed.
  "$BUILD/tools/marel_demo_company" --crm-templates demo/crm "$BUILD/crm/templates" >/dev/null
  export MAREL_SCHEMA_DIR="${MAREL_SCHEMA_DIR:-$PWD/server}"
  # The call-centre stand-in, started by the session bus on the first call
  # with the operator's phone session open; tracking is on from the start.
  # Calls are injected on its Control interface, for example
  #   gdbus call --session -d ru.marel.CallCentre -o /CallCentre \
  #     -m ru.marel.CallCentre.Control.AddCall session1 '{"requestAddress": "+7 (495) 123-45-67", "call_type": 0}'
  bus_service ru.marel.CallCentre "$(cd "$BUILD" && pwd)/tools/marel_callcentre_emulator --open-session"
  export MAREL_CALL_TRACKING="${MAREL_CALL_TRACKING:-1}"
  exec "$BUILD/crm/MarelCRM" "$@"
fi
# MarelOrder: the user its login dialog offers, and our price reader and
# planning add-in in its add-in folder "exp", where the demo company's import
# settings and its "Заказ товаров" and "Дозаказ товаров" name them.
if [ "$program" = MarelOrder ]; then
  if ! grep -qs '^SCM USER NAME=' "$conf/marel.ini"; then
    sed -i "/^\[SERVER\]/a SCM USER NAME=$login\r" "$conf/marel.ini"
  fi
  mkdir -p "$BUILD/orders/MarelOrder/exp" && chmod 755 "$BUILD/orders/MarelOrder/exp"
  install -m 755 "$BUILD/AddIn/libcsv_price_reader.so" "$BUILD/orders/MarelOrder/exp/libcsv_price_reader.so"
  install -m 755 "$BUILD/AddIn/libplan_orders.so" "$BUILD/orders/MarelOrder/exp/libplan_orders.so"
  install -m 755 "$BUILD/AddIn/liborder_example_addin.so" "$BUILD/orders/MarelOrder/exp/liborder_example_addin.so"
  exec "$BUILD/orders/MarelOrder/MarelOrder" "$@"
fi
# stockmini: its own pmx_sclad.ini, once, with the server, database and
# login of marel.ini's [SERVER].
if [ "$program" = stockmini ]; then
  pmx=${MAREL_APPDATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}}/stockmini
  if [ ! -f "$pmx/pmx_sclad.ini" ]; then
    mkdir -p "$pmx"
    { printf '[SERVER]\r\n'
      sed -n '/^\[SERVER\]/,/^\[/p' "$conf/marel.ini" | grep -a -E '^(SERVER NAME|DATABASE MAIN|USER NAME)='
    } > "$pmx/pmx_sclad.ini"
    echo "pmx_sclad.ini written: $pmx/pmx_sclad.ini"
  fi
  exec "$BUILD/stockmini/stockmini" "$@"
fi
# The bar-code plug-in (libbarplug.so of the program's plug-in folder) for
# the demo's label form "Этикетки со штрих-кодом".
if [ -f "$conf/marel.ini" ] && ! grep -qs '^\[PLGS\]' "$conf/marel.ini"; then
  printf '[PLGS]\r\nbarplug.dll\r\n' >> "$conf/marel.ini"
fi
# A cash receipt numbered "0" prints by departments through the receipt
# program; the demo's appends each body to receipts.log of the client folder.
if [ -d "$data/client" ] && [ ! -f "$data/client/kassa.ini" ]; then
  printf '[KASSA]\r\nPrgFile=%s\r\nWorkDir=%s\r\n' "$(cd "$BUILD" && pwd)/tools/marel_receipt_program" "$data/client" \
    > "$data/client/kassa.ini"
fi
# The demo's label templates; a workstation without label settings prints
# them to the folder printer "Этикетки (файл)".
if [ -d "$data/client" ]; then
  mkdir -p "$data/labels" && cp -n demo/labels/*.zpl "$data/labels/" 2>/dev/null || true
  if ! grep -qs '^\[Zebra\]' "$data/client/allsclad.ini"; then
    printf '[Zebra]\r\nPrinter=Этикетки (файл)\r\nHeadFile=%s\r\nLabelFile=%s\r\n' \
      "$data/labels/head.zpl" "$data/labels/label.zpl" | iconv -f UTF-8 -t CP1251 >> "$data/client/allsclad.ini"
  fi
fi
# Packets for the remote warehouse are written into the transfer folder.
if [ -d "$data/client" ] && ! grep -qs '^\[Transfer\]' "$data/client/variraze.ini"; then
  mkdir -p "$data/transfer"
  printf '[Transfer]\r\nlabeldir=%s/\r\nArcCod=sklad2\r\n' "$data/transfer" | iconv -f UTF-8 -t CP1251 >> "$data/client/variraze.ini"
fi
# The workstation shows the main menu's "Расчётные поля реестра".
if [ -d "$data/client" ] && ! grep -qs '^\[CalcDesigner\]' "$data/client/variraze.ini"; then
  printf '[CalcDesigner]\r\nvisible=1\r\n' >> "$data/client/variraze.ini"
fi
# "Просмотр в MS Excel" writes numbers and dates as such, as the settings
# dialog stores it for the standard print method.
if [ -d "$data/client" ] && ! grep -qs '^\[ExcelNumber\]' "$data/client/variraze.ini"; then
  printf '[ExcelNumber]\r\nNumberFormat=0\r\n' >> "$data/client/variraze.ini"
fi
# The demo's print-form templates, without overwriting one the user changed.
[ -d "$data/reports" ] && cp -n demo/reports/* "$data/reports/" 2>/dev/null || true
# The plan/fact comparison reports of "25." in their sub-folder.
[ -d "$data/reports" ] && mkdir -p "$data/reports/gen/Отчеты" \
  && cp -n demo/reports/gen/Отчеты/*.rpt "$data/reports/gen/Отчеты/" 2>/dev/null || true
# The demo's OLAP report file, built from its text form.
[ -d "$data/reports" ] && cp -n "$BUILD/tvrx_cs/printforms/genreports/demo/"*.cbf "$data/reports/" 2>/dev/null || true
# Text copies of the built-in invoice and cash receipt order for the
# print-form designer; the local report list names them.
for form in NAKL1 PRIH_ORD; do
  if [ -d "$data/reports" ] && [ ! -f "$data/reports/$form.txt" ]; then
    "$BUILD/tools/marel_form_resource" "tvrx_cs/printforms/forms/$form.txt" "$data/reports/$form.txt" --text
  fi
done
# The extra sheet of an invoice (dopnakl.rpt) is looked for in the client folder.
[ -d "$data/client" ] && cp -n demo/reports/dopnakl.rpt "$data/client/" 2>/dev/null || true
# The example add-in library in the program's add-in folder, where the demo
# company's configuration names it; a folder others may write is refused.
mkdir -p "$BUILD/tvrx_cs/scripts" && chmod 755 "$BUILD/tvrx_cs/scripts"
install -m 755 "$BUILD/AddIn/libexample_addin.so" "$BUILD/tvrx_cs/scripts/libexample_addin.so"
# The accounting export writes its files into a folder beside the client folder.
if [ -d "$data/client" ] && ! grep -qs '^PATHBUH=' "$data/client/variraze.ini"; then
  mkdir -p "$data/buh"
  if grep -qs '^\[MARELBUH\]' "$data/client/variraze.ini"; then
    sed -i "/^\[MARELBUH\]/a PATHBUH=$data/buh\r" "$data/client/variraze.ini"
  else
    printf '[MARELBUH]\r\nPATHBUH=%s\r\n' "$data/buh" | iconv -f UTF-8 -t CP1251 >> "$data/client/variraze.ini"
  fi
fi
# The stand-in PosMaster library beside the program keeps the demo's
# departments and desks in the exchange folder.
export MAREL_POSMASTER_DATA="${MAREL_POSMASTER_DATA:-$data/client/ecr/posmaster}"
# The stand-in Katran 5 and Katran 6 servers are started by the session bus
# on the first call, their data in the exchange folder's "katran5" and "katran6".
bus_service ru.marel.Katran5 "$(cd "$BUILD" && pwd)/tools/marel_katran5_server --data $data/client/ecr/katran5"
bus_service ru.marel.Katran6 "$(cd "$BUILD" && pwd)/tools/marel_katran5_server --katran6 --data $data/client/ecr/katran6"
# The print-form designer lists the tables and indexes of the schema files
# the build puts beside the program.
exec "$BUILD/tvrx_cs/tvrx_cs" "$@"
