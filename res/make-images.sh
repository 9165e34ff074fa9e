#!/usr/bin/env bash
# Draws the pictures of res/ with ImageMagick: the start-up picture (750 x 393),
# the toolbar strip (eight 16 x 15 buttons), the program and document icons.
# The PNG files are committed; run this again only to change them.
set -euo pipefail
cd "$(dirname "$0")"
FONT=/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc

convert -size 750x393 gradient:'#0b2545-#13315c' \
  -fill '#8da9c4' -draw 'rectangle 0,300 750,304' \
  -stroke '#eef4ed' -strokewidth 3 -fill none \
  -draw 'circle 120,150 120,95' -draw 'line 120,150 160,112' \
  -draw 'rectangle 60,215 180,245' -stroke none \
  -font "$FONT" -fill '#eef4ed' -pointsize 64 -annotate +220+150 'VelkorPC' \
  -pointsize 28 -annotate +222+200 'VKR200S 步进控制器开发工具' \
  -fill '#8da9c4' -pointsize 20 -annotate +222+245 '程序编辑 · 编译 · 下载' \
  -pointsize 16 -annotate +40+350 'VelkorPC 1.0 版' \
  -type TrueColor PNG24:splash.png

# Toolbar: new, open, save, cut, copy, paste, print, about.
convert -size 128x15 xc:'#c0c0c0' -strokewidth 1 \
  -fill white -stroke black -draw 'polygon 3,1 10,1 13,4 13,14 3,14 3,1' \
  -fill '#f0d060' -draw 'polygon 17,5 22,3 30,3 30,13 17,13' \
  -fill '#4060c0' -draw 'rectangle 34,1 46,13' -fill white -draw 'rectangle 37,2 43,6' \
  -fill none -draw 'circle 53,11 53,13' -draw 'circle 59,11 59,13' -draw 'line 53,9 60,1' -draw 'line 59,9 52,1' \
  -fill white -draw 'rectangle 66,1 73,10' -draw 'rectangle 70,4 77,13' \
  -fill '#a07040' -draw 'rectangle 82,3 92,14' -fill white -draw 'rectangle 85,1 89,4' \
  -fill white -draw 'rectangle 100,1 107,6' -fill '#808080' -draw 'rectangle 97,6 110,11' -fill white -draw 'rectangle 100,10 107,14' \
  -fill '#2050d0' -stroke '#2050d0' -draw 'circle 120,7 120,1' -fill white -stroke white -draw 'rectangle 119,6 121,11' -draw 'point 120,3' \
  -type TrueColor PNG24:toolbar.png

icon() {  # icon FILE BACKGROUND TEXT
  convert -size 48x48 xc:none -fill "$2" -draw 'roundrectangle 2,2 45,45 8,8' \
    -font "$FONT" -fill white -pointsize 26 -gravity center -annotate +0+0 "$3" "$1"
}
icon velkorpc.png '#13315c' 'V'
icon velkorpc-document.png '#4f772d' 'qzc'

# The Windows icons of res/windows: the same pictures at the sizes the shell asks for.
for name in velkorpc velkorpc-document; do
  convert "$name.png" -define icon:auto-resize=48,32,16 "windows/$name.ico"
done
