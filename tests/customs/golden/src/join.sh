#!/bin/sh
# The expected messages are written by hand, element by element, in the indented pieces of this
# folder; this script only strips the indentation and the line breaks and puts the pieces of each
# message together into one line, the form the writer must give byte for byte.
set -e
cd "$(dirname "$0")"
NS=http://www.apis-it.hr
th() { sed "s/@TYPE@/$1/" technicalheader.txt; }
content() {
cat <<EOT
  <b2g:Content Id="ContentId">
    <b2g:DocType>$1-MSG.NCTS</b2g:DocType>
    <b2g:MimeType>application/xml</b2g:MimeType>
    <b2g:Description>$2</b2g:Description>
    <b2g:Data encoding="EMBEDDED">
EOT
}
tail_() { printf '    </b2g:Data>\n  </b2g:Content>\n</b2g:B2GDocument>\n'; }
root() { l=$(echo "$1" | tr A-Z a-z); echo "  <ns4:$1 xmlns=\"$NS/b21/ncts/ed/2009/$l\" xmlns:ct=\"$NS/b21/ncts/ed/2009/complexTypes\" xmlns:ns4=\"$NS/b21/ncts/ed/2009/$l\">"; }
join_() { sed 's/^ *//' | tr -d '\n'; }
G=..
{ cat envelope-head.txt; content CC015B c0015b_6958306241126DS0000001; root CC015B; th CC015B; cat cc015b-body.txt decl-traders.txt accesscode.txt decl-guarantee-end.txt item1-head.txt item1-containers.txt item1-tail.txt; echo "</ns4:CC015B>"; tail_; } | join_ > $G/cc015b.g2b
{ cat envelope-head.txt; content CC013B c0013b_26HR010007000001A4; root CC013B; th CC013B; cat cc013b-business.txt decl-traders.txt accesscode.txt decl-guarantee-end.txt item1-head.txt item1-tail.txt; echo "</ns4:CC013B>"; tail_; } | join_ > $G/cc013b.g2b
{ cat envelope-head.txt; content CC014A c0014a_26HR010007000001A4; root CC014A; th CC014A; cat cc014a-body.txt; echo "</ns4:CC014A>"; tail_; } | join_ > $G/cc014a.g2b
{ cat envelope-head.txt; content CC007A c0007a_26HR010007000001A4; root CC007A; th CC007A; cat cc007a-body.txt; echo "</ns4:CC007A>"; tail_; } | join_ > $G/cc007a.g2b
{ cat envelope-head.txt; content CC044A c0044a_26HR010007000001A4; root CC044A; th CC044A; cat cc044a-body.txt; echo "</ns4:CC044A>"; tail_; } | join_ > $G/cc044a.g2b
{ echo '<?xml version="1.0" encoding="UTF-8"?>'; echo "<CC015B xmlns=\"$NS/b21/ncts/ed/2009/cc015b\" xmlns:ct=\"$NS/b21/ncts/ed/2009/complexTypes\">"; th CC015B; cat cc015b-body.txt decl-traders.txt decl-guarantee-end.txt item1-head.txt item1-containers.txt item1-tail.txt; echo "</CC015B>"; } | join_ > $G/cc015b-plain.xml
