#!/usr/bin/python3
"""ShapeTrial's test figure drawn from python-uno with the engine's own drawing
calls, on a private engine started the way the host form starts its engine:
two diagonals, a dotted box and a green ellipse over the same rectangle, and a
line with an arrowhead at each end across its middle, all 1 mm wide and placed
on the page. Each run draws on the blank document loaded afresh; only the
drawing is timed. Prints one JSON object with the times in milliseconds.
"""
import argparse
import json
import os
import shutil
import sys
import time

import uno
from com.sun.star.awt import Point, Size
from com.sun.star.drawing import LineDash
from com.sun.star.drawing.DashStyle import ROUNDRELATIVE
from com.sun.star.drawing.LineStyle import DASH
from com.sun.star.drawing.FillStyle import NONE
from com.sun.star.text.TextContentAnchorType import AT_PAGE

# The engine start and the docked window size are those of the field-change peer.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "voucherpad"))
from field_change import Engine  # noqa: E402

BLACK, GREEN = 0x000000, 0x008000
LEFT, TOP, RIGHT, BOTTOM = 3000, 5000, 18000, 17000  # 1/100 mm


def shape(doc, kind, x, y, w, h, color=BLACK):
    s = doc.createInstance("com.sun.star.drawing." + kind)
    s.AnchorType = AT_PAGE
    doc.DrawPage.add(s)
    s.setPosition(Point(x, y))
    s.setSize(Size(w, h))
    s.LineWidth = 100
    s.LineColor = color
    return s


def draw(doc):
    w, h = RIGHT - LEFT, BOTTOM - TOP
    shape(doc, "LineShape", LEFT, TOP, w, h)
    rising = shape(doc, "LineShape", LEFT, TOP, w, h)
    a, b = rising.PolyPolygon[0]
    rising.PolyPolygon = ((Point(a.X, b.Y), Point(b.X, a.Y)),)
    box = shape(doc, "RectangleShape", LEFT, TOP, w, h)
    box.FillStyle = NONE
    box.LineStyle = DASH
    box.LineDash = LineDash(ROUNDRELATIVE, 1, 1, 0, 0, 199)
    shape(doc, "EllipseShape", LEFT, TOP, w, h, GREEN).FillStyle = NONE
    arrow = shape(doc, "LineShape", LEFT, (TOP + BOTTOM) // 2, w, 0)
    arrow.LineStartName = arrow.LineEndName = "Arrow"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--document", required=True)
    ap.add_argument("--profile", required=True)
    ap.add_argument("--runs", type=int, default=9)
    ap.add_argument("--warmup", type=int, default=1)
    a = ap.parse_args()

    engine = Engine(a.profile)
    try:
        work = os.path.join(engine.dir, os.path.basename(a.document))
        shutil.copy(a.document, work)
        samples, verified, doc = [], True, None
        for i in range(a.warmup + a.runs):
            if doc is not None:
                doc.setModified(False)
            doc = engine.open(work)
            time.sleep(0.5)
            blank = doc.DrawPage.Count == 0
            t0 = time.perf_counter()
            draw(doc)
            elapsed = (time.perf_counter() - t0) * 1000.0
            page = doc.DrawPage
            verified = verified and blank and page.Count == 5 and page.getByIndex(3).LineColor == GREEN \
                and page.getByIndex(4).LineEndName != "" and page.getByIndex(0).AnchorType == AT_PAGE
            if i >= a.warmup:
                samples.append(elapsed)
            time.sleep(0.5)
        print(json.dumps({"samples": samples, "verified": verified}))
    finally:
        engine.quit()


if __name__ == "__main__":
    main()
