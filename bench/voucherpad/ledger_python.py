#!/usr/bin/python3
"""The peer of voucherpad-batch: the shortest python-uno loop a user writes
for a ledger. One headless engine; for each row of the CSV the template is
loaded, its eight boxes given their strings, the document stored as Word 97
(or exported to PDF), then closed.

usage: ledger_python.py LEDGER TEMPLATE OUTFOLDER doc|pdf
"""
import csv, os, subprocess, sys, tempfile, time, shutil
import uno
from com.sun.star.beans import PropertyValue
from com.sun.star.connection import NoConnectException


def prop(name, value):
    p = PropertyValue()
    p.Name, p.Value = name, value
    return p


def main(ledger, template, out, fmt):
    work = tempfile.mkdtemp(prefix="ledger-peer-")
    pipe = "ledgerpeer_%d" % os.getpid()
    engine = subprocess.Popen(["/usr/lib/libreoffice/program/soffice",
                               "-env:UserInstallation=" + uno.systemPathToFileUrl(work),
                               "--accept=pipe,name=%s;urp;StarOffice.ComponentContext" % pipe,
                               "--headless", "--invisible", "--nologo", "--norestore", "--nodefault",
                               "--nolockcheck", "--nofirststartwizard"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    while True:
        try:
            ctx = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
            break
        except NoConnectException:
            time.sleep(0.05)
    desktop = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
    template_url = uno.systemPathToFileUrl(os.path.abspath(template))
    filt = "writer_pdf_Export" if fmt == "pdf" else "MS Word 97"
    with open(ledger, encoding="utf-8-sig", newline="") as f:
        rows = list(csv.reader(f))[1:]
    for n, r in enumerate(rows, 1):
        doc = desktop.loadComponentFromURL(template_url, "_blank", 0, (prop("Hidden", True), prop("AsTemplate", True)))
        page = doc.getDrawPage()
        amount = "\\" + r[0]
        payer = r[3] + " " + r[4] + "\r\n" + r[5] + "\r\n\u3000\u3000 " + r[6]
        plain = r[3] + "\r\n" + r[4] + "\r\n" + r[5] + "\r\n     " + r[6]
        for box, text in ((1, amount), (8, amount), (4, r[1]), (5, r[1]), (9, r[2]), (2, payer), (6, plain), (7, r[7])):
            page.getByIndex(box - 1).setString(text)
        target = os.path.join(out, "%04d.%s" % (n, fmt))
        doc.storeToURL(uno.systemPathToFileUrl(os.path.abspath(target)), (prop("FilterName", filt),))
        doc.close(True)
    try:
        desktop.terminate()
    except Exception:
        pass
    engine.wait(30)
    shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main(*sys.argv[1:5])
