#!/usr/bin/python3
"""The shortest python-uno way to open a file in an engine that is already
running: connect, then load it into a new window. It connects first and then
waits for SIGUSR1, so that whoever times the load sends the signal and times
from there: usage running_engine_load.py PIPE_NAME FILE. Prints "ready" once
connected.
"""
import signal
import sys
import time

import uno

local = uno.getComponentContext()
resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
for _ in range(600):
    try:
        ctx = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % sys.argv[1])
        break
    except Exception:
        time.sleep(0.1)
else:
    sys.exit("the engine did not answer")
desktop = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGUSR1})
print("ready", flush=True)
signal.sigwait({signal.SIGUSR1})
desktop.loadComponentFromURL(uno.systemPathToFileUrl(sys.argv[2]), "_blank", 0, ())
time.sleep(60)
