#!/usr/bin/env bash
# The README's path for a tour of one's own: copy the build's content folder and a sample tour,
# change a room, pack it into the copy, check it, serve the copy, and see the changed room in the
# app after downloading it. Usage: own_tour.sh BUILD_DIR (run from the project folder)
set -euo pipefail
build=$1
tools=$build/tools
work=$(mktemp -d)
server=""
cleanup() {
  [[ -n "$server" ]] && kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cp -r "$build/sample-content" "$work/my-content"
cp -r sample/packages/VirtualTour/TowerCPenthouse "$work/my-tour"
# Room 0 gets other pictures and its first move button another label.
cp "$work/my-tour/room2_tex1.jpg" "$work/my-tour/room0_tex1.jpg"
cp "$work/my-tour/room2_tex2.jpg" "$work/my-tour/room0_tex2.jpg"
sed -i '0,/"Go to Kitchen"/s//"Go to my own kitchen"/' "$work/my-tour/objectmoveroom.json"

"$tools/pack/orvanta-pack" "$work/my-tour" "$work/my-content/OrvantaSelu/VirtualTour/TowerCPenthouse"
"$tools/pack/orvanta-pack" --check "$work/my-content/OrvantaSelu/VirtualTour/TowerCPenthouse.pc"

"$tools/serve/orvanta-serve" "$work/my-content" >"$work/serve.log" 2>&1 &
server=$!
for _ in $(seq 100); do grep -q "^Serving" "$work/serve.log" && break; sleep 0.1; done
url=$(sed -nE 's/^Serving .* at (http:[^ ]+)$/\1/p' "$work/serve.log")
[[ -n "$url" ]] || { echo "the server did not start:"; cat "$work/serve.log"; exit 1; }

cat >"$work/see.txt" <<'SCRIPT'
wait 1.2
click OpeningApp.Button
frames 1
click MainMenuManager.layoutListButtonMainMenu.child[0]
expect MainMenuManager.txtChoice.text == "Download Tower C Penthouse Virtual tour ?"
click VirtualTourDlcManager.btnLaoutYesDownloadBundle
until VirtualTourManager.listVirtualTour[4].listButtonLayout[0].objButtonDelete.active == true
click MainMenuManager.layoutListButtonMainMenu.child[0]
wait 1
expect VirtualTourManager.listMaterialSphere[0].texture[dayTexture] == "TowerCPenthouseroom0tex1"
expect VirtualTourManager.listVirtualTour[4].listRoom[0].objListButtonMoveRoom.activeInTree == true
expect VirtualTourManager.listVirtualTour[4].listRoom[0].objListButtonMoveRoom.child[0].child[1].child[0].Text.text == "Go to my own kitchen"
SCRIPT
"$build/src/host/orvanta" --headless --server "$url" --script "$work/see.txt"
echo "packed, served and downloaded a changed tour; its room 0 shows the change"
