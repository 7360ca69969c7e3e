#!/usr/bin/env python3
"""Writes server/period/period.scm: the exchange tables of period closing.

EXP_NAKL ... EXP_PMOV take the columns of SCL_NAKL ... SCL_PMOV from
server/documents/documents.scm as they stand (no identity: the rows keep
the ids they had in the source), so the two cannot drift; the schema test
compares them. Run again after a column of those tables changes.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DOCS = os.path.join(ROOT, "server", "documents", "documents.scm")
OUT = os.path.join(ROOT, "server", "period", "period.scm")
PAIRS = [("SCL_NAKL", "EXP_NAKL"), ("SCL_ADDN", "EXP_ADDN"), ("SCL_MOVE", "EXP_MOVE"),
         ("SCL_PLAT", "EXP_PLAT"), ("SCL_ADDP", "EXP_ADDP"), ("SCL_PMOV", "EXP_PMOV")]


def table_blocks(text):
    lines = text.split("\r\n")
    blocks, cur = {}, None
    for line in lines:
        if line == "    item":
            cur = [line]
            continue
        if cur is not None:
            cur.append(line)
            if line in ("    end", "    end>"):
                name = re.search(r"DisplayName = '([^']*)'", cur[1]).group(1)
                blocks[name.upper()] = cur
                cur = None
    return blocks


def column_part(block):
    start = block.index("      Columns = <")
    end = next(i for i, l in enumerate(block) if l.startswith("      PrimaryKeyName"))
    keys = next(i for i, l in enumerate(block) if l.startswith("      SKeys"))
    fkeys = next(i for i, l in enumerate(block) if l.startswith("      FKeys"))
    return block[start:end], block[end + 1], block[keys:fkeys]


# The indexes the run's rework and B_MULTI look rows up by; the copies keep
# them under their own names and no others, which only slow the copy.
KEPT = {"SCL_MOVE_UNICUM_NUM", "SCL_MOVE_SCLAD_ARTIC_DATE", "SCL_PMOV_UNICUM_PLT", "SCL_PMOV_UNICUM_NUM"}


def renamed_keys(keys, src, dst):
    items, cur = [], None
    for l in keys[1:]:
        if l.strip() == "item":
            cur = [l]
        elif cur is not None:
            cur.append(l)
            if l.strip() in ("end", "end>"):
                name = re.search(r"DisplayName = '([^']*)'", cur[1]).group(1)
                if name in KEPT:
                    items.append([x.replace("DisplayName = '" + src + "_", "DisplayName = '" + dst + "_") for x in cur])
                cur = None
    if not items:
        return ["      SKeys = <>"]
    out = ["      SKeys = <"]
    for i, item in enumerate(items):
        item[-1] = "        end>" if i == len(items) - 1 else "        end"
        out += item
    return out


def col(name, typ, length, null):
    return ["        item", f"          DisplayName = '{name}'", f"          PhisicalType = '{typ}'",
            f"          DataLength = {length}", f"          AllowNull = {null}", "          Identity = False",
            "          State = suUnmodified", "        end"]


def table(name, columns, pk_fields, keys=None):
    cols = columns[:]
    cols[-1] = cols[-1] + ">"
    return (["    item", f"      DisplayName = '{name}'", "      Columns = <"] + cols +
            [f"      PrimaryKeyName = 'PK_{name}'", f"      PrimaryKeyFields = '{pk_fields}'"] +
            (keys or ["      SKeys = <>"]) +
            ["      FKeys = <>", "      Hide = False", "      MaxColNum = 0",
             "      Writers = wrLogins", "    end"])


def main():
    with open(DOCS, "rb") as f:
        blocks = table_blocks(f.read().decode("cp1251"))
    out = ["object TDataBaseInfo", "  Tables = <"]
    for src, dst in PAIRS:
        cols, pk, keys = column_part(blocks[src])
        body = [l.replace("Identity = True", "Identity = False") for l in cols[1:]]
        body[-1] = body[-1].rstrip(">")
        out += table(dst, body, re.search(r"'([^']*)'", pk).group(1), renamed_keys(keys, src, dst))
    # The warehouse pairs of a run: source id in the closed database,
    # destination id here.
    out += table("EXPLD_R", col("ID_SOUR", "int", 4, "False") + col("ID_DEST", "int", 4, "False"), "ID_SOUR")
    # The run that holds this database's exchange tables: one row while a
    # run goes, so that a second one into the same database is refused.
    out += table("EXP_RUN", col("ID", "int", 4, "False") + col("HOLDER", "varchar", 120, "False") +
                 col("STARTED", "datetime", 8, "False") + col("ALIVE", "datetime", 8, "False"), "ID")
    out[-1] = "    end>"
    out += ["  Procedures = <>", "  Triggers = <>", "  Commands = <>", "  MaxOUType = 0", "end", ""]
    with open(OUT, "wb") as f:
        f.write("\r\n".join(out).encode("cp1251"))


if __name__ == "__main__":
    sys.exit(main())
