#!/usr/bin/python3
"""The engine calls of one subscriber-name change of the transfer form, made from
python-uno against a private engine of its own, started the way the host form
starts its engine. Prints one JSON object with the latencies in milliseconds.

The calls are those the form's engine layer made for the change before it set
only the format values a box does not have yet: the engine's open documents counted, each of the two boxes looked up in the body's shapes and
given typeface, size, alignment and exact line pitch through one text cursor
spread over the box's text for each step, then the text, then the document
marked saved.
"""
import argparse
import json
import os
import shutil
import signal
import subprocess
import tempfile
import threading
import time

import uno
import unohelper
from com.sun.star.beans import PropertyValue, NamedValue
from com.sun.star.awt import Rectangle
from com.sun.star.style import LineSpacing
from com.sun.star.util import XModifyListener
from com.sun.star.connection import NoConnectException

ENGINE = "/usr/lib/libreoffice/program/soffice.bin"
FIX = 3          # LineSpacingMode
PROP = 0
BLOCK, LEFT, CENTER = 2, 0, 3  # ParagraphAdjust


def prop(name, value):
    p = PropertyValue()
    p.Name, p.Value = name, value
    return p


def named(name, value):
    v = NamedValue()
    v.Name, v.Value = name, value
    return v


class Engine:
    def __init__(self, prepared_profile):
        self.dir = tempfile.mkdtemp(prefix="vp-bench-")
        self.profile = os.path.join(self.dir, "profile")
        shutil.copytree(prepared_profile, self.profile, symlinks=True)
        self.pipe = "vpbench_%d_%d" % (os.getpid(), int(time.time() * 1000) % 1000000)
        env = {k: v for k, v in os.environ.items() if not k.startswith(("SAL_USE_VCLPLUGIN", "SESSION_MANAGER"))}
        env["SAL_USE_VCLPLUGIN"] = "gen"
        args = [ENGINE, "-env:UserInstallation=" + uno.systemPathToFileUrl(self.profile),
                "--accept=pipe,name=%s;urp;StarOffice.ComponentContext" % self.pipe,
                "--nologo", "--norestore", "--nodefault", "--nolockcheck", "--nofirststartwizard"]
        self.process = subprocess.Popen(args, env=env, start_new_session=True,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
        deadline = time.time() + 60
        while True:
            try:
                self.ctx = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % self.pipe)
                break
            except NoConnectException:
                if time.time() > deadline or self.process.poll() is not None:
                    raise RuntimeError("engine did not start")
                time.sleep(0.05)
        smgr = self.ctx.ServiceManager
        self.desktop = smgr.createInstanceWithContext("com.sun.star.frame.Desktop", self.ctx)
        creator = smgr.createInstanceWithContext("com.sun.star.frame.TaskCreator", self.ctx)
        self.frame = creator.createInstanceWithArguments((
            named("ParentFrame", self.desktop), named("FrameName", "bench_main"),
            named("MakeVisible", False), named("PosSize", Rectangle(0, 0, 800, 600)),
            named("SupportPersistentWindowState", False)))
        self.window = self.frame.getContainerWindow()

    def open(self, path):
        doc = self.frame.loadComponentFromURL(uno.systemPathToFileUrl(path), "_self", 0, ())
        # The size the docked window has in the form's left panel.
        self.window.setPosSize(0, 0, 698, 559, 15)
        self.window.setVisible(True)
        return doc

    def quit(self):
        try:
            for c in iter_enum(self.desktop.getComponents().createEnumeration()):
                c.setModified(False)
            self.desktop.terminate()
            self.process.wait(10)
        except Exception:
            pass
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


def iter_enum(e):
    while e.hasMoreElements():
        yield e.nextElement()


class ChangeWatch(unohelper.Base, XModifyListener):
    def __init__(self):
        self.changed = True
        self.own = threading.current_thread()

    def modified(self, event):
        if threading.current_thread() is not self.own:
            self.changed = True

    def disposing(self, event):
        self.changed = True


class Shapes:
    """The body's shapes in drawing order, read again only after a change by
    someone else or a change in the number of drawing objects."""

    def __init__(self, doc):
        self.doc = doc
        self.page = doc.getDrawPage()
        self.watch = ChangeWatch()
        doc.addModifyListener(self.watch)
        self.count = -1
        self.body = []

    def item(self, index):
        n = self.page.getCount()
        if self.watch.changed or n != self.count:
            self.watch.changed = False
            self.body = []
            for i in range(n):
                shape = self.page.getByIndex(i)
                anchor = None
                try:
                    anchor = shape.getAnchor()
                except Exception:
                    pass
                if anchor is None or anchor.getText().getImplementationName() != "SwXHeadFootText":
                    self.body.append(shape)
            self.count = n
        return self.body[index - 1]


class BoxRange:
    """A box's text and one cursor over it, spread over the whole text again for
    each step, as the form's engine layer keeps them."""

    def __init__(self, shape):
        self.text = shape.getText()
        self.cursor = None

    def spread(self):
        if self.cursor is None:
            self.cursor = self.text.createTextCursor()
        else:
            self.cursor.gotoStart(False)
        self.cursor.gotoEnd(True)
        return self.cursor


def set_values(c, names, values):
    uno.invoke(c, "setPropertyValues", (names, values))


def line_spacing(c, change):
    c.getPropertyStates(("ParaLineSpacing",))
    ls = c.getPropertyValues(("ParaLineSpacing",))[0]
    change(ls)
    set_values(c, ("ParaLineSpacing",), (ls,))


def put_text_box_ex(shapes, index, line_space, font_size, font_name, alignment, text):
    box = BoxRange(shapes.item(index))
    set_values(box.spread(), ("CharFontName", "CharFontNameAsian", "CharFontNameComplex"), (font_name,) * 3)
    h = uno.Any("float", float(font_size))
    set_values(box.spread(), ("CharHeight", "CharHeightAsian", "CharHeightComplex"), (h, h, h))
    adjust = {1: LEFT, 2: CENTER}.get(alignment, BLOCK)
    set_values(box.spread(), ("ParaAdjust", "ParaExpandSingleWord", "ParaLastLineAdjust"),
               (uno.Any("short", adjust), False, uno.Any("short", LEFT)))

    def exactly(ls):
        current = 12.0 * ls.Height / 100.0 if ls.Mode == PROP else ls.Height * 72.0 / 2540.0
        ls.Mode, ls.Height = FIX, round(current * 2540.0 / 72.0)

    def pitch(ls):
        ls.Height = round(line_space * 2540.0 / 72.0)

    line_spacing(box.spread(), exactly)
    line_spacing(box.spread(), pitch)
    box.text.setString(text.replace("\r\n", "\r").replace("\n", "\r"))


def documents_count(desktop):
    return sum(1 for c in iter_enum(desktop.getComponents().createEnumeration())
               if c.supportsService("com.sun.star.text.TextDocument"))


def subscriber_changed(desktop, doc, shapes, text):
    if documents_count(desktop) == 0:
        return
    put_text_box_ex(shapes, 4, 12, 12, "ＭＳ Ｐゴシック", 2, text)
    put_text_box_ex(shapes, 5, 12, 9, "ＭＳ Ｐゴシック", 2, text)
    doc.setModified(False)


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
        shapes = Shapes(doc)
        samples = []
        for i in range(a.warmup + a.iterations):
            text = sample_text(i)
            t0 = time.perf_counter()
            subscriber_changed(engine.desktop, doc, shapes, text)
            elapsed = (time.perf_counter() - t0) * 1000.0
            if i >= a.warmup:
                samples.append(elapsed)
            time.sleep(a.gap_ms / 1000.0)
        # The engine holds what was written, formatted as the form formats it.
        last = sample_text(a.warmup + a.iterations - 1)
        box = BoxRange(shapes.item(4))
        c = box.spread()
        verified = (box.text.getString() == last and c.CharHeight == 12.0
                    and c.CharFontNameAsian == "ＭＳ Ｐゴシック" and c.ParaAdjust == CENTER
                    and c.ParaLineSpacing.Mode == FIX and BoxRange(shapes.item(5)).text.getString() == last)
        print(json.dumps({"samples": samples, "verified": verified}))
    finally:
        engine.quit()


def sample_text(i):
    # Two names of the same length in turn, so that every change changes the text.
    return "株式会社ベンチ商事%03d" % (i % 1000) if i % 2 else "東西ベンチ株式会社%03d" % (i % 1000)


if __name__ == "__main__":
    main()
