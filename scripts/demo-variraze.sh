#!/usr/bin/env bash
# Writes the demo workstation's first variraze.ini into DATA/client (kept
# when it is there). The workstation prints receipts on the fiscal-printer
# emulator, its trace in the client folder. Its outgoing invoices take the
# program's default payment kind: saving asks "Будете вводить оплату?", so an
# invoice is saved unpaid and paid later, in payment entry, where a cash
# payment prints its receipt. A shift opens with the default password, which
# the emulator does not check. Its receipts carry no extra texts (the
# program's defaults are the placeholders a, b, c and d).
set -euo pipefail
data=${1:?usage: demo-variraze.sh DATA}
mkdir -p "$data/client"
[ -f "$data/client/variraze.ini" ] && exit 0
# A page whose FormaPrint is -1 prints the report file of its kind: the
# demo's goods-document sheet for all four. The workstation's own firm is the
# demo's ООО «Вектор»: payment orders and new documents carry its
# requisites, and its tax invoices the signatories of its bills.
printf '[Common]\r\nSmall_Name_sclad=ВЕКТОР\r\n[FISCAL]\r\nDLLNAME=FPRDRV.DLL\r\nTRACEFILE=%s\r\nCashierFrom=1\r\nPromptOnPrint=1\r\nFixedPwd=1\r\nCheckAddBeforeText=\r\nCheckInvoiceText=\r\nCheckArtcAddText=\r\nCheckAddAfterText=\r\n[InpDoc]\r\nDirectorSch=Соколов А.В.\r\nBuhgalterSch=Лебедева Н.И.\r\n[ReportDoc]\r\nPath1=%s\r\nPath2=%s\r\nPath3=%s\r\nPath4=%s\r\n' \
  "$data/client/fprdrv.log" "$data/reports/dopnakl.rpt" "$data/reports/dopnakl.rpt" "$data/reports/dopnakl.rpt" \
  "$data/reports/dopnakl.rpt" | iconv -f UTF-8 -t CP1251 > "$data/client/variraze.ini"
