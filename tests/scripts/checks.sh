# What the scripts' own tests share: a line for each check, and at the end
# a status that fails when any check did. Sourced, not run.
failures=0
ok() { echo "ok: $*"; }
failed() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
finish() {
    [ $failures -eq 0 ] || { echo "$failures failed"; exit 1; }
    echo "all passed"
}
