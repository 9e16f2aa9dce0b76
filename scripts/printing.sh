#!/usr/bin/env bash
# Sourced: makes sure a CUPS scheduler runs with two PDF queues for the print
# tests, PDF and PDF2. Each queue writes its PDFs into a folder of its own,
# $WORDHOST_PDF_ROOT/<queue>/job_<id>-<title>.pdf, so a test finds the job's
# output by queue and job id. PDF becomes the default printer only when the
# system has none; an existing default is left as it is.
#
# Returns non-zero, after one line on stderr that names what failed, when the
# scheduler or a queue cannot be set up: a print test that finds no queue fails
# rather than skips, so a missing printer never passes for a tested one.
# WORDHOST_SKIP_PRINTING=1 sets nothing up and tells the print tests to skip.
export WORDHOST_PDF_ROOT=${WORDHOST_PDF_ROOT:-/var/spool/cups-pdf-wordhost}

_wordhost_printing_fail()
{
  echo "printing: $* — the print tests cannot run (WORDHOST_SKIP_PRINTING=1 skips them)" >&2
  return 1
}

_wordhost_printing_setup()
{
  local sudo="" q conf cupsd
  cupsd=$(command -v cupsd) || { _wordhost_printing_fail "cupsd is not on PATH (package cups)"; return 1; }
  command -v lpstat >/dev/null && command -v lpadmin >/dev/null \
    || { _wordhost_printing_fail "lpstat or lpadmin is not on PATH (package cups-client)"; return 1; }
  [ -x /usr/lib/cups/backend/cups-pdf ] \
    || { _wordhost_printing_fail "the cups-pdf backend is missing (package printer-driver-cups-pdf)"; return 1; }
  [ "$(id -u)" -ne 0 ] && sudo="sudo -n"
  for q in PDF PDF2; do
    # cups-pdf reads cups-pdf-<name>.conf for the device URI cups-pdf:/<name>.
    conf=/etc/cups/cups-pdf-$q.conf
    if [ ! -f "$conf" ]; then
      printf 'Out %s/%s\nLabel 1\nAnonDirName %s/%s\nGrp lp\n' \
        "$WORDHOST_PDF_ROOT" "$q" "$WORDHOST_PDF_ROOT" "$q" | $sudo tee "$conf" >/dev/null \
        || { _wordhost_printing_fail "cannot write $conf"; return 1; }
    fi
    $sudo mkdir -p "$WORDHOST_PDF_ROOT/$q" || { _wordhost_printing_fail "cannot create $WORDHOST_PDF_ROOT/$q"; return 1; }
  done
  if ! lpstat -r 2>/dev/null | grep -q 'is running'; then
    $sudo "$cupsd" >/dev/null 2>&1 || { _wordhost_printing_fail "$cupsd did not start"; return 1; }
    for _ in $(seq 1 50); do lpstat -r 2>/dev/null | grep -q 'is running' && break; sleep 0.1; done
    lpstat -r 2>/dev/null | grep -q 'is running' \
      || { _wordhost_printing_fail "the CUPS scheduler did not answer within 5 s of starting"; return 1; }
  fi
  for q in PDF PDF2; do
    if ! lpstat -v "$q" 2>/dev/null | grep -q "cups-pdf:/$q\$"; then
      $sudo lpadmin -p "$q" -E -v "cups-pdf:/$q" -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd >/dev/null 2>&1 \
        || $sudo lpadmin -p "$q" -E -v "cups-pdf:/$q" -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd >/dev/null 2>&1 \
        || { _wordhost_printing_fail "lpadmin could not create the queue $q"; return 1; }
    fi
  done
  if lpstat -d 2>/dev/null | grep -q 'no system default'; then
    $sudo lpadmin -d PDF >/dev/null 2>&1 || { _wordhost_printing_fail "lpadmin could not make PDF the default printer"; return 1; }
  fi
  return 0
}

if [ "${WORDHOST_SKIP_PRINTING:-}" = 1 ]; then
  echo "printing: WORDHOST_SKIP_PRINTING=1, no print queue set up; the print tests skip" >&2
  _wordhost_printing_rc=0
else
  _wordhost_printing_setup
  _wordhost_printing_rc=$?
fi
unset -f _wordhost_printing_fail _wordhost_printing_setup
return $_wordhost_printing_rc 2>/dev/null || exit $_wordhost_printing_rc
