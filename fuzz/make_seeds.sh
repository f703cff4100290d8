#!/usr/bin/env bash
# Makes the raw seeds of every fuzz target from the project's own fixtures and
# sample nets: fuzz/make_seeds.sh BIN_DIR OUT_DIR writes OUT_DIR/<target>/.
# scripts/fuzz.sh --seed merges them into fuzz/corpus/<target>/, keeping only
# the inputs that add coverage. BIN_DIR holds tessaly-cli, which turns the
# sample nets into the PNML and graph files the other readers take.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin="$1"
out="$2"
mkdir -p "$out"/{xml_reader_fuzz,net_file_fuzz,formula_parser_fuzz,graph_file_fuzz,pnml_reader_fuzz}
nets=("$root"/Samples/*.pn2 "$root"/tests/data/nets/*.pn2)
pnml=("$root"/tests/data/pnml/*.pnml)

# The XML reader takes any of the XML files.
cp "${nets[@]}" "${pnml[@]}" "$out/xml_reader_fuzz/"

# The net file and graph targets read their first byte as a switch (start
# from a net, accept absorbing markings); each seed is given both ways.
with_switch() {  # FILE DIR NAME
  printf '\0' | cat - "$1" >"$2/$3.0"
  printf '\1' | cat - "$1" >"$2/$3.1"
}
for net in "${nets[@]}"; do
  with_switch "$net" "$out/net_file_fuzz" "$(basename "$net" .pn2)"
done

# Every formula and plotted expression the nets hold, one per file.
formulas="$out/formulas.txt"
grep -ohE 'formula="[^"]*"' "${nets[@]}" | sed -E 's/^formula="(.*)"$/\1/' >"$formulas"
{ grep -ohE "<graph>[^<]*</graph>" "${nets[@]}" || true; } | sed -E "s#</?graph>##g" >>"$formulas"
sed -i -e 's/&lt;/</g' -e 's/&gt;/>/g' -e 's/&quot;/"/g' -e 's/&amp;/\&/g' "$formulas"
sort -u "$formulas" | awk -v dir="$out/formula_parser_fuzz" 'NF { printf "%s", $0 > (dir "/f" NR); close(dir "/f" NR) }'
rm "$formulas"

# PNML: the fixtures, and every sample as the exporter writes it.
cp "${pnml[@]}" "$out/pnml_reader_fuzz/"
for net in "$root"/Samples/*.pn2; do
  "$bin/tessaly-cli" export-pnml "$net" "$out/pnml_reader_fuzz/$(basename "$net" .pn2).pnml" 2>/dev/null || true
done

# Graph files: the fuzz target's net has places p1, p2 and transitions t1 and
# t2, as the two-place cycles among the fixtures have.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# From the checkout's root, so the graph files name their net by a path
# relative to it, not by this machine's folders.
for net in cycle mm1k; do
  (cd "$root" && "$bin/tessaly-cli" reach "tests/data/nets/$net.pn2" -o "$work/$net.rag" >/dev/null)
done
for graph in "$work/cycle.rag" "$work/mm1k.rag" "$root/tests/data/reachability/two_places.rag"; do
  with_switch "$graph" "$out/graph_file_fuzz" "$(basename "$graph" .rag)"
done

# Nesting beyond what the readers allow (formulas) or deeper than a call
# stack would take (elements, pages), so that the fuzzers start from the
# guards and the readers' own stacks.
nested() {  # OPEN CLOSE DEPTH
  local i
  for ((i = 0; i < $3; ++i)); do printf '%s' "$1"; done
  printf '%s' "$4"
  for ((i = 0; i < $3; ++i)); do printf '%s' "$2"; done
}
nested '(' ')' 250 1 >"$out/formula_parser_fuzz/deep_parentheses"
nested 'sin(' ')' 250 1 >"$out/formula_parser_fuzz/deep_calls"
nested '<a>' '</a>' 3000 '<object class="TclsText"/>' >"$out/xml_reader_fuzz/deep_elements"
{
  printf '<pnml><net id="n" type="http://www.pnml.org/version-2009/grammar/ptnet">'
  nested '<page id="g">' '</page>' 3000 '<place id="p"/>'
  printf '</net></pnml>'
} >"$out/pnml_reader_fuzz/deep_pages"
