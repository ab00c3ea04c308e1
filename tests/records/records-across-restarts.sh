#!/usr/bin/env bash
# The player's record survives the program: one whole headless game, a
# restart with the same data folder, and the Records panel counts it; a
# second game makes it two; a game left half-way is saved as the program
# quits. Runs the real program, as a player's device does.
#   records-across-restarts.sh MATCHMAKER GOLDEN_SCRIPTS_DIR
set -euo pipefail
game="$1"
scripts="$2"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
records="$data/records.script"

play() { "$game" --headless --seed 7 --data-dir "$data" --script "$1" >/dev/null 2>"$data/log" || { cat "$data/log"; exit 1; }; }
expect_records() {
  printf 'click Records\nwait 0.5\nexpect %s\n' "$1" >"$records"
  play "$records"
}

# The game of the end screen's golden: a match, then searches until the
# reputation runs out.
play "$scripts/end.script"
expect_records "Games played: 1"
expect_records "Matches made: 1"
play "$scripts/end.script"
expect_records "Games played: 2"
expect_records "Ran out of reputation: 2"
# One interview, then the script ends: the program quits in the middle of
# a game, and what happened so far is kept.
cat >"$data/interview.script" <<'SCRIPT'
click Start
wait 1
click OK
wait 1
click Phone
wait 0.5
click Interview
wait 0.5
click @UIRoot/PhoneUIPanel/shell/screen/phoneInterview/contacts/content/PhoneContactItem[0]/clientItemButton
wait 1
SCRIPT
play "$data/interview.script"
expect_records "Clients interviewed: 1"
expect_records "Games played: 2"
for file in statistics.dat achievements.dat dailyLogin.dat; do
  [ -f "$data/$file" ] || { echo "no $file in the data folder"; exit 1; }
done
echo "records kept across restarts"
