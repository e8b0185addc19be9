# The completion tests' work directory, made and entered; removed on exit:
# plans/ with data files in three cases, a text file, CSV files and a
# directory, and an empty home.
WORK=$(mktemp -d /tmp/qm57-completion.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1
mkdir -p plans/sub.d home
touch plans/A.ZR5 plans/b.zr5 plans/c.Zr5 plans/zr5.txt plans/ch.CSV plans/other.csv.bak
export HOME=$WORK/home
fail=0
