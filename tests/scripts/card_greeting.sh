#!/usr/bin/env bash
# A greeting from the command line: --card FROM/TO runs the opening, the show and the card
# maker with the two names typed in, as the same keys typed by hand would; headless, the run
# ends on the printed card. Letters the PC has not got are changed, and stderr says so. (The
# cards refused on the command line are in exit_codes.sh.)
set -euo pipefail
source "$(dirname "$0")/../support/script_prelude.sh"
pics="$build/test-pictures"

"$build/yulecard" --headless --pictures "$pics" --card 'Zoë Ünal/Grandpa' --printer card.prn \
  --screenshot card.png 2>log.txt
grep -q -- "--card: From: ë → e, Ü → U" log.txt
"$build/yulecard" --headless --pictures "$pics" --keys '12{Space}Zoe Unal{Enter}Grandpa{Enter}' \
  --printer typed.prn --screenshot typed-end.png 2>/dev/null
cmp card.prn typed.prn
# The typed run goes on to the instruction screen; the greeting stops on the card.
! cmp -s card.png typed-end.png

echo "card_greeting: ok"
