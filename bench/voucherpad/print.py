#!/usr/bin/python3
"""Printing the transfer form the way a python-uno user would: the document
loaded in a private engine (started as the form starts its own), its printer
set to the queue, then printed, waiting until CUPS reports the job completed.
Timed from the print call to the completed job. With --values-only the page
header (the form's drawing) is deleted from the document itself before each
print and put back by the engine's undo after the job (untimed): the shortest
way to print the values alone. Prints one JSON object with the latencies in
milliseconds.
"""
import argparse
import json
import re
import subprocess
import time

from field_change import Engine, prop


def run(*args):
    return subprocess.run(args, capture_output=True, text=True).stdout


def job_ids():
    return [int(m) for m in re.findall(r"^\S+-(\d+)\s", run("lpstat", "-W", "all", "-o"), re.M)]


def completed(job):
    out = run("ipptool", "-tv", "ipp://localhost/jobs/%d" % job, "get-job-attributes.test")
    return re.search(r"job-state \(enum\) = completed", out) is not None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--document", required=True)
    ap.add_argument("--profile", required=True)
    ap.add_argument("--queue", required=True)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--warmup", type=int, default=1)
    ap.add_argument("--gap-ms", type=int, default=500)
    ap.add_argument("--values-only", action="store_true")
    a = ap.parse_args()

    engine = Engine(a.profile)
    try:
        doc = engine.open(a.document)
        doc.setPrinter((prop("Name", a.queue),))
        samples, jobs = [], []
        for i in range(a.warmup + a.runs):
            before = max(job_ids() or [0])
            time.sleep(a.gap_ms / 1000.0)
            t0 = time.perf_counter()
            if a.values_only:
                cursor = doc.getText().createTextCursor()
                style = doc.getStyleFamilies().getByName("PageStyles").getByName(cursor.PageStyleName)
                header = style.HeaderText.createTextCursor()
                header.gotoEnd(True)
                header.setString("")
            doc.print((prop("Pages", "1-1"), prop("CopyCount", 1), prop("Collate", True), prop("Wait", True)))
            while True:
                new = [j for j in job_ids() if j > before]
                if new and completed(new[0]):
                    break
                time.sleep(0.02)
            elapsed = (time.perf_counter() - t0) * 1000.0
            if a.values_only:
                doc.getUndoManager().undo()
            jobs.append(new[0])
            if i >= a.warmup:
                samples.append(elapsed)
        text = run("pdftotext", "-q", "/var/spool/cups/d%05d-001" % jobs[-1], "-")
        # The drawing's captions are letter-spaced: the text comes out with blanks.
        drawn = "払込取扱票" in "".join(text.split())
        print(json.dumps({"samples": samples, "verified": drawn != a.values_only, "jobs": jobs}))
    finally:
        engine.quit()


if __name__ == "__main__":
    main()
