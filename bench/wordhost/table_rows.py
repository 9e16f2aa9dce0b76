#!/usr/bin/python3
"""Table rows from python-uno, the way a competent user of the engine would
write them, against a private engine of its own started as the host form starts
its engine. Prints one JSON object with the latencies in milliseconds.

--make writes the benchmark's document instead: one table of 5 columns, a
heading row and one formatted data row.

A row copy: the table looked up in reading order, its last row selected and
copied with the engine's Copy command, an empty row appended (the engine gives
it the last row's format) and the copy pasted into it. A cell write: the table
looked up again, the cell's text set.
"""
import argparse
import json
import os
import shutil
import sys
import time

import uno

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "voucherpad"))
from field_change import Engine, prop, iter_enum  # noqa: E402

COLUMNS = 5


def tables_in_order(doc):
    return [x for x in iter_enum(doc.getText().createEnumeration())
            if x.supportsService("com.sun.star.text.TextTable")]


def row_range(n):
    return "A%d:%s%d" % (n, chr(ord("A") + COLUMNS - 1), n)


def make(engine, path):
    doc = engine.frame.loadComponentFromURL("private:factory/swriter", "_self", 0, ())
    text = doc.getText()
    t = doc.createInstance("com.sun.star.text.TextTable")
    t.initialize(2, COLUMNS)
    text.insertTextContent(text.getEnd(), t, False)
    for c in range(COLUMNS):
        t.getCellByPosition(c, 0).setString("項目%d" % (c + 1))
        cell = t.getCellByPosition(c, 1)
        cell.setString("値%d" % (c + 1))
        cell.BackColor = 0xE2EFDA
        cur = cell.createTextCursor()
        cur.gotoEnd(True)
        cur.CharWeight = 150.0
    doc.storeToURL(uno.systemPathToFileUrl(path), (prop("FilterName", "MS Word 97"), prop("Overwrite", True)))
    doc.setModified(False)


def cell_text(i):
    return "ベンチ%03d" % i


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--profile", required=True)
    ap.add_argument("--make")
    ap.add_argument("--document")
    ap.add_argument("--rows", type=int, default=100)
    a = ap.parse_args()

    engine = Engine(a.profile)
    try:
        if a.make:
            make(engine, a.make)
            return
        work = os.path.join(engine.dir, "表.doc")
        shutil.copy(a.document, work)
        doc = engine.open(work)
        ctl = doc.getCurrentController()
        disp = engine.ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.DispatchHelper", engine.ctx)
        copies, writes = [], []
        for i in range(a.rows):
            t0 = time.perf_counter()
            t = tables_in_order(doc)[0]
            n = t.getRows().getCount()
            ctl.select(t.getCellRangeByName(row_range(n)))
            disp.executeDispatch(engine.frame, ".uno:Copy", "", 0, ())
            t.getRows().insertByIndex(n, 1)
            ctl.select(t.getCellRangeByName(row_range(n + 1)))
            disp.executeDispatch(engine.frame, ".uno:Paste", "", 0, ())
            copies.append((time.perf_counter() - t0) * 1000.0)
        for i in range(a.rows):
            t0 = time.perf_counter()
            tables_in_order(doc)[0].getCellByPosition(i % COLUMNS, 2 + i).setString(cell_text(i))
            writes.append((time.perf_counter() - t0) * 1000.0)
        t = tables_in_order(doc)[0]
        last = a.rows - 1
        verified = (t.getRows().getCount() == 2 + a.rows
                    and t.getCellByPosition(last % COLUMNS, 2 + last).getString() == cell_text(last)
                    and t.getCellByPosition(0, 1 + a.rows).getString() == "値1"
                    and t.getCellByPosition(0, 1 + a.rows).BackColor == 0xE2EFDA)
        print(json.dumps({"copies": copies, "writes": writes, "verified": verified}))
    finally:
        engine.quit()


if __name__ == "__main__":
    main()
