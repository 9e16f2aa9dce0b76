#!/usr/bin/env bash
# Sourced: makes sure a CUPS scheduler runs, with a PDF queue for the print tests.
if command -v cupsd >/dev/null 2>&1; then
  if ! lpstat -r 2>/dev/null | grep -q 'is running'; then
    (cupsd >/dev/null 2>&1 || /usr/sbin/cupsd >/dev/null 2>&1) || true
    for _ in $(seq 1 50); do lpstat -r 2>/dev/null | grep -q 'is running' && break; sleep 0.1; done
  fi
  if ! lpstat -p PDF >/dev/null 2>&1; then
    lpadmin -p PDF -E -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd >/dev/null 2>&1 \
      || lpadmin -p PDF -E -v cups-pdf:/ -m everywhere >/dev/null 2>&1 || true
  fi
fi
