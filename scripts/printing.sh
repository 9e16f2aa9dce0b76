#!/usr/bin/env bash
# Sourced: makes sure a CUPS scheduler runs with two PDF queues for the print
# tests, PDF and PDF2. Each queue writes its PDFs into a folder of its own,
# $WORDHOST_PDF_ROOT/<queue>/job_<id>-<title>.pdf, so a test finds the job's
# output by queue and job id. PDF becomes the default printer only when the
# system has none; an existing default is left as it is.
export WORDHOST_PDF_ROOT=${WORDHOST_PDF_ROOT:-/var/spool/cups-pdf-wordhost}
if command -v cupsd >/dev/null 2>&1 && [ -x /usr/lib/cups/backend/cups-pdf ]; then
  _sudo=""; [ "$(id -u)" -ne 0 ] && _sudo="sudo -n"
  for _q in PDF PDF2; do
    # cups-pdf reads cups-pdf-<name>.conf for the device URI cups-pdf:/<name>.
    _conf=/etc/cups/cups-pdf-$_q.conf
    if [ ! -f "$_conf" ]; then
      printf 'Out %s/%s\nLabel 1\nAnonDirName %s/%s\nGrp lp\n' \
        "$WORDHOST_PDF_ROOT" "$_q" "$WORDHOST_PDF_ROOT" "$_q" | $_sudo tee "$_conf" >/dev/null || true
    fi
    $_sudo mkdir -p "$WORDHOST_PDF_ROOT/$_q" 2>/dev/null || true
  done
  if ! lpstat -r 2>/dev/null | grep -q 'is running'; then
    $_sudo /usr/sbin/cupsd >/dev/null 2>&1 || true
    for _ in $(seq 1 50); do lpstat -r 2>/dev/null | grep -q 'is running' && break; sleep 0.1; done
  fi
  for _q in PDF PDF2; do
    if ! lpstat -v "$_q" 2>/dev/null | grep -q "cups-pdf:/$_q\$"; then
      $_sudo lpadmin -p "$_q" -E -v "cups-pdf:/$_q" -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd >/dev/null 2>&1 \
        || $_sudo lpadmin -p "$_q" -E -v "cups-pdf:/$_q" -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd >/dev/null 2>&1 || true
    fi
  done
  if lpstat -d 2>/dev/null | grep -q 'no system default'; then
    $_sudo lpadmin -d PDF >/dev/null 2>&1 || true
  fi
  unset _q _conf _sudo
fi
