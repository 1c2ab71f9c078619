# Shared by the scripts that drive skin_window_probe (sourced): waiting, and
# reading what the probe printed to "$work/out".

# wait_for COMMAND...: retries for up to five seconds.
wait_for() {
  for _ in $(seq 1 100); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.05
  done
  return 1
}
said() { grep -qx "$1" "$work/out"; }
count_of() { grep -cx "$1" "$work/out" || true; }
said_times() { [ "$(count_of "$1")" -eq "$2" ]; }
