#!/usr/bin/python3
"""Overwriting the filled transfer form the way a python-uno user would: the
document loaded in a private engine (started as the form starts its own), one
subscriber name changed, then stored over its own file as a Word 97 document;
then the same change and an export to PDF, once plain and once with the
standard fonts embedded. Only the store is timed. Prints one JSON object with
the latencies in milliseconds.
"""
import argparse
import json
import os
import subprocess
import time

import uno

from field_change import Engine, prop, sample_text


def shapes(doc):
    page = doc.getDrawPage()
    return [page.getByIndex(i) for i in range(page.getCount())]


def text_of(shape):
    try:
        return shape.getString()
    except AttributeError:  # a line or a picture
        return None


def pdf_holds(path, text):
    out = subprocess.run(["pdftotext", "-enc", "UTF-8", path, "-"], capture_output=True, timeout=30)
    # The text comes out with spaces where the font changes ("会社 000").
    return out.returncode == 0 and "".join(text.split()) in "".join(out.stdout.decode("utf-8").split())


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--document", required=True)
    ap.add_argument("--profile", required=True)
    ap.add_argument("--subscriber", required=True)
    ap.add_argument("--runs", type=int, default=9)
    ap.add_argument("--warmup", type=int, default=2)
    ap.add_argument("--gap-ms", type=int, default=300)
    a = ap.parse_args()

    url = uno.systemPathToFileUrl(os.path.abspath(a.document))
    word97 = (prop("FilterName", "MS Word 97"), prop("Overwrite", True))
    engine = Engine(a.profile)
    try:
        doc = engine.open(a.document)
        boxes = [s for s in shapes(doc) if text_of(s) == a.subscriber]
        if not boxes:
            raise RuntimeError("the document does not hold the subscriber's name")
        samples = []
        for i in range(a.warmup + a.runs):
            for box in boxes:
                box.setString(sample_text(i))
            time.sleep(a.gap_ms / 1000.0)
            t0 = time.perf_counter()
            doc.storeToURL(url, word97)
            elapsed = (time.perf_counter() - t0) * 1000.0
            if i >= a.warmup:
                samples.append(elapsed)
            time.sleep(a.gap_ms / 1000.0)
        pdf = os.path.join(os.path.dirname(os.path.abspath(a.document)), "export.pdf")
        pdf_url = uno.systemPathToFileUrl(pdf)
        pdf_verified = True
        series = {}
        for name, extra in (("pdf_samples", ()),
                            ("pdf_fonts_samples", (prop("FilterData", uno.Any("[]com.sun.star.beans.PropertyValue",
                                                                            (prop("EmbedStandardFonts", True),))),))):
            series[name] = []
            for i in range(a.warmup + a.runs):
                for box in boxes:
                    box.setString(sample_text(i))
                time.sleep(a.gap_ms / 1000.0)
                t0 = time.perf_counter()
                uno.invoke(doc, "storeToURL", (pdf_url, (prop("FilterName", "writer_pdf_Export"), prop("Overwrite", True)) + extra))
                elapsed = (time.perf_counter() - t0) * 1000.0
                if i >= a.warmup:
                    series[name].append(elapsed)
                pdf_verified = pdf_verified and pdf_holds(pdf, sample_text(i))
                time.sleep(a.gap_ms / 1000.0)
        for box in boxes:
            box.setString(sample_text(a.warmup + a.runs - 1))
        doc.storeToURL(url, word97)
        # The file holds the last change.
        last = sample_text(a.warmup + a.runs - 1)
        check = engine.desktop.loadComponentFromURL(url, "_blank", 0, (prop("Hidden", True), prop("ReadOnly", True)))
        found = sum(1 for s in shapes(check) if text_of(s) == last)
        check.close(True)
        print(json.dumps({"samples": samples, "verified": found == len(boxes),
                          "boxes": len(boxes), "size": os.path.getsize(a.document),
                          "pdf_verified": pdf_verified, **series}))
    finally:
        engine.quit()


if __name__ == "__main__":
    main()
