#!/bin/sh
# view_test.sh KELDOR_TBL KELDORAX GLYPH_PAGE: view_test.py with a python3
# that has Selenium (Debian's python3-selenium is the system's); 77, skipped,
# where none has.
for python in /usr/bin/python3 python3; do
    if "$python" -c 'import selenium' 2>/dev/null; then
        exec "$python" "$(dirname "$0")/view_test.py" "$@"
    fi
done
echo "view_test: python3-selenium not found (apt-get install python3-selenium): skipped"
exit 77
