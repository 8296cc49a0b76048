#!/bin/sh
# view_bench.sh KELDOR_TBL WORKDIR RUNS: view_bench.py with a python3 that
# has Selenium (Debian's python3-selenium is the system's), if there is one.
for python in /usr/bin/python3 python3; do
    if "$python" -c 'import selenium' 2>/dev/null; then
        exec "$python" "$(dirname "$0")/view_bench.py" "$@"
    fi
done
echo "view bench: python3-selenium not found (apt-get install python3-selenium): skipped"
