#!/usr/bin/python3
"""The subscriber-name change of the transfer form as the shortest python-uno a
user of the engine would write for it: the two frames of the name, held from
the start, each given its typeface, size, centring and exact line pitch with one
property call on a cursor over its text, and its new text; then the document
marked unmodified. The engine is started the way the host form starts its own
(see field_change.py). Prints one JSON object with the latencies in ms.
"""
import argparse
import json
import os
import shutil
import time

import uno
from com.sun.star.style import LineSpacing

from field_change import Engine, sample_text

GOTHIC = "ＭＳ Ｐゴシック"
NAMES = ("CharFontName", "CharFontNameAsian", "CharFontNameComplex",
         "CharHeight", "CharHeightAsian", "CharHeightComplex", "ParaAdjust", "ParaLineSpacing")


def put(frame, size, text):
    pitch = LineSpacing()
    pitch.Mode, pitch.Height = 3, round(12 * 2540 / 72)  # FIX, 12 pt
    h = uno.Any("float", float(size))
    cursor = frame.Text.createTextCursor()
    cursor.gotoEnd(True)
    uno.invoke(cursor, "setPropertyValues", (NAMES, (GOTHIC,) * 3 + (h,) * 3 + (uno.Any("short", 3), pitch)))
    frame.Text.setString(text)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--template", required=True)
    ap.add_argument("--profile", required=True)
    ap.add_argument("--iterations", type=int, default=101)
    ap.add_argument("--warmup", type=int, default=5)
    ap.add_argument("--gap-ms", type=int, default=100)
    a = ap.parse_args()

    engine = Engine(a.profile)
    try:
        work = os.path.join(engine.dir, "帳票.doc")
        shutil.copy(a.template, work)
        doc = engine.open(work)
        big, small = doc.TextFrames.getByName("枠4"), doc.TextFrames.getByName("枠5")
        samples = []
        for i in range(a.warmup + a.iterations):
            text = sample_text(i)
            t0 = time.perf_counter()
            put(big, 12, text)
            put(small, 9, text)
            doc.setModified(False)
            if i >= a.warmup:
                samples.append((time.perf_counter() - t0) * 1000.0)
            time.sleep(a.gap_ms / 1000.0)
        last = sample_text(a.warmup + a.iterations - 1)
        c = big.Text.createTextCursor()
        c.gotoEnd(True)
        verified = (big.Text.getString() == last and small.Text.getString() == last and c.CharHeight == 12.0
                    and c.CharFontNameAsian == GOTHIC and c.ParaLineSpacing.Mode == 3)
        print(json.dumps({"samples": samples, "verified": verified}))
    finally:
        engine.quit()


if __name__ == "__main__":
    main()
