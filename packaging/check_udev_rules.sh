#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the package's udev rules without udev: every rule line as udev's
# grammar reads it (udev(7)), and what the serial driver rule must do.
#
#   check_udev_rules.sh RULES_DIR
#
# Debian 12's udevadm (systemd 252) has no `verify` (it came with 254), and
# loading rules into systemd-udevd needs root and a running daemon, so the
# grammar is checked here. Needs neither root nor network. Run by
# check_package.sh on the rules the package installs, and by
# tests/packaging/udev_rules_check_test.sh on broken copies of them.
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 RULES_DIR" >&2
  exit 2
fi
rules_dir=$1

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok:   $*"; }

# The keys udev knows, each with the operators it takes: m for a match
# (== !=), a for an assignment (= += -= :=). ACTION="add" is the classic slip:
# an assignment to a key that can only be matched, which udev ignores with a
# log line, so the rule then runs for every action.
declare -A kinds=(
  [ACTION]=m [DEVPATH]=m [KERNEL]=m [KERNELS]=m [SUBSYSTEM]=m [SUBSYSTEMS]=m
  [DRIVER]=m [DRIVERS]=m [ATTRS]=m [TAGS]=m [CONST]=m [TEST]=m [PROGRAM]=m
  [RESULT]=m [NAME]=ma [SYMLINK]=ma [ATTR]=ma [SYSCTL]=ma [ENV]=ma [TAG]=ma
  [OWNER]=a [GROUP]=a [MODE]=a [SECLABEL]=a [RUN]=a [LABEL]=a [GOTO]=a
  [IMPORT]=a [OPTIONS]=a
)
# Keys that must name something in braces (r), or may (o).
declare -A braces=([ATTR]=r [ATTRS]=r [ENV]=r [SYSCTL]=r [CONST]=r
  [SECLABEL]=r [IMPORT]=r [TEST]=o [RUN]=o)

# KEY{name} OP "value", the value in double quotes with \" and \\ escaped.
token_re='^[[:space:]]*([A-Za-z_]+)(\{([^}]*)\})?[[:space:]]*(==|!=|\+=|-=|:=|=)[[:space:]]*"(([^"\\]|\\.)*)"[[:space:]]*'

# The tokens of the rule last read: key, name in braces, operator, value.
t_key=() t_name=() t_op=() t_value=()

# Reads one rule line into the t_ arrays; false, with the reason said, when
# udev would not read it as written.
read_rule() {
  local where=$1 rest=$2 key name op
  t_key=() t_name=() t_op=() t_value=()
  while :; do
    if ! [[ $rest =~ $token_re ]]; then
      fail "$where: no KEY==\"value\" at: $rest"
      return 1
    fi
    key=${BASH_REMATCH[1]} name=${BASH_REMATCH[3]} op=${BASH_REMATCH[4]}
    t_key+=("$key") t_name+=("$name") t_op+=("$op")
    t_value+=("${BASH_REMATCH[5]}")
    rest=${rest:${#BASH_REMATCH[0]}}
    if [ -z "${kinds[$key]:-}" ]; then
      fail "$where: unknown key $key"
      return 1
    fi
    if [[ $op == == || $op == != ]]; then
      [[ ${kinds[$key]} == *m* ]] || { fail "$where: $key cannot be matched ($op)"; return 1; }
    else
      [[ ${kinds[$key]} == *a* ]] || { fail "$where: $key cannot be assigned ($op)"; return 1; }
    fi
    if [ -n "$name" ] && [ -z "${braces[$key]:-}" ]; then
      fail "$where: $key takes no {name}"
      return 1
    fi
    if [ -z "$name" ] && [ "${braces[$key]:-}" = r ]; then
      fail "$where: $key needs a {name}"
      return 1
    fi
    [ -z "$rest" ] && return 0
    if [[ $rest != ,* ]]; then
      fail "$where: no comma before: $rest"
      return 1
    fi
    rest=${rest#,}
    rest=${rest#"${rest%%[![:space:]]*}"}
  done
}

# Every RUN starts a program by its absolute path (udev's PATH is not a
# shell's) or names a builtin, and has no $ or % substitution: those bring in
# strings the device reports, which must never reach a command line.
check_runs() {
  local where=$1 i
  for i in "${!t_key[@]}"; do
    [ "${t_key[$i]}" = RUN ] || continue
    case ${t_name[$i]} in
      builtin) ;;
      '' | program)
        [[ ${t_value[$i]} == /* ]] || fail "$where: RUN program is not an absolute path: ${t_value[$i]}" ;;
      *) fail "$where: RUN{${t_name[$i]}} is neither program nor builtin" ;;
    esac
    [[ ${t_value[$i]} != *[\$%]* ]] || fail "$where: RUN has a \$ or % substitution: ${t_value[$i]}"
  done
}

# True when the rule last read has KEY{name} OP "value" among its tokens.
has_token() {
  local i
  for i in "${!t_key[@]}"; do
    [ "${t_key[$i]}" = "$1" ] && [ "${t_name[$i]}" = "$2" ] \
      && [ "${t_op[$i]}" = "$3" ] && [ "${t_value[$i]}" = "$4" ] && return 0
  done
  return 1
}

# --- Every rule line of every file -------------------------------------------
comment_re='^[[:space:]]*(#|$)'
shopt -s nullglob
files=("$rules_dir"/*.rules)
[ ${#files[@]} -ne 0 ] || fail "no .rules file in $rules_dir"
for file in "${files[@]}"; do
  number=0 bad_before=$failures
  while IFS= read -r line || [ -n "$line" ]; do
    number=$((number + 1))
    [[ $line =~ $comment_re ]] && continue
    read_rule "$(basename "$file"):$number" "$line" \
      && check_runs "$(basename "$file"):$number"
  done <"$file"
  [ $failures -eq $bad_before ] && pass "$(basename "$file"): every rule reads as udev's grammar"
done

# --- The serial driver rule ---------------------------------------------------
serial=$rules_dir/61-lumovar710-serial.rules
new_id=/sys/bus/usb-serial/drivers/ftdi_sio/new_id
shell="/bin/sh -c '"
if [ ! -f "$serial" ]; then
  fail "no $(basename "$serial")"
else
  rules=$(grep -vE '^[[:space:]]*(#|$)' "$serial" || true)
  if [ "$(grep -c . <<<"$rules")" -ne 1 ]; then
    fail "$(basename "$serial") does not hold exactly one rule"
  elif read_rule "$(basename "$serial")" "$rules"; then
    # The add of the USB device itself, with the new identity: not its
    # interfaces, which come as events of their own, and no other action.
    for match in 'ACTION||add' 'SUBSYSTEM||usb' 'ENV|DEVTYPE|usb_device' \
        'ATTR|idVendor|0403' 'ATTR|idProduct|ec70'; do
      IFS='|' read -r key name value <<<"$match"
      has_token "$key" "$name" == "$value" \
        && pass "serial rule matches $key${name:+{$name\}}==\"$value\"" \
        || fail "serial rule does not match $key${name:+{$name\}}==\"$value\""
    done
    runs=()
    for i in "${!t_key[@]}"; do
      [ "${t_key[$i]}" = RUN ] && runs+=("${t_value[$i]}")
    done
    # The driver first, so that its new_id file exists for the second.
    if [ ${#runs[@]} -ne 2 ]; then
      fail "serial rule has ${#runs[@]} RUN, not 2"
    elif [ "${runs[0]}" != "/sbin/modprobe -b ftdi_sio" ]; then
      fail "serial rule's first RUN is not '/sbin/modprobe -b ftdi_sio': ${runs[0]}"
    elif [[ ${runs[1]} != "$shell"*"'" || ${runs[1]:${#shell}:-1} == *"'"* ]]; then
      fail "serial rule's second RUN is not one $shell...': ${runs[1]}"
    else
      pass "serial rule loads ftdi_sio (modprobe -b), then runs one shell command"
      script=${runs[1]:${#shell}:-1}
      # The command on a stand-in for new_id: the first run writes the ID,
      # a second one, with the ID listed, writes nothing (the file keeps its
      # time stamp).
      scratch=$(mktemp -d)
      fake=$scratch/new_id
      : >"$fake"
      on_fake=${script//"$new_id"/"$fake"}
      if [[ $script != *"$new_id"* || $on_fake == */sys/* ]]; then
        fail "serial rule's command does not use $new_id alone: $script"
      elif ! /bin/sh -c "$on_fake" || [ "$(cat "$fake")" != "0403 ec70" ]; then
        fail "serial rule's command does not write '0403 ec70' into new_id (got '$(cat "$fake")')"
      else
        touch -d @0 "$fake"
        if ! /bin/sh -c "$on_fake"; then
          fail "serial rule's command fails when new_id already lists 0403 ec70"
        elif [ "$(stat -c %Y "$fake")" != 0 ]; then
          fail "serial rule's command writes new_id again when it already lists 0403 ec70"
        else
          pass "serial rule writes '0403 ec70' into new_id once, not again when listed"
        fi
      fi
      rm -rf "$scratch"
    fi
  fi
fi

if [ $failures -ne 0 ]; then
  echo "$failures udev rule check(s) failed" >&2
  exit 1
fi
echo "udev rules OK"
