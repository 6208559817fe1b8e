#!/bin/sh
# A manual as Windows users read it, from the one mdoc source: its
# EXAMPLES those of cmd and PowerShell, no Unix paths or section numbers,
# as a styled HTML page that works offline or as plain text, CR LF.
# usage: windows-manual.sh html|txt MANUAL EXAMPLES CSS
set -eu
form=$1 manual=$2 examples=$3 css=$4
mandoc=${MANDOC:-mandoc}

awk -v examples="$examples" '
	/^\.Sh EXAMPLES/ { while ((getline l < examples) > 0) print l; skip = 1; next }
	/^\.Sh / { skip = 0 }
	!skip' "$manual" |
perl -0pe '
	s{^\.It Pa /usr/share/randlist/randlist\.html$}{.It Pa randlist.html}m;
	s{local time, in the zone that\n\.Ev TZ\nnames, else\n\.Pa /etc/localtime \.\n}{local time, in the system'"'"'s time zone.\n}m;
	s{^\.Xr (\S+) [0-9]}{.Sy $1}mg;
' > "${TMPDIR:-/tmp}/windows-manual.$$"
trap 'rm -f "${TMPDIR:-/tmp}/windows-manual.$$"' EXIT

if [ "$form" = html ]; then
	"$mandoc" -T html "${TMPDIR:-/tmp}/windows-manual.$$" |
	awk -v css="$css" '/^<\/head>/ { print "  <style>"; while ((getline l < css) > 0) print "    " l; print "  </style>" } 1'
else
	"$mandoc" -T ascii "${TMPDIR:-/tmp}/windows-manual.$$" | sed 's/.\x08//g'
fi | sed 's/(1)//g; s/$/\r/'
