string(REPLACE "|" ";" PARTS "${PARTS}")
# Joins the page's application sources into one app.js; each part starts on a new line.
file(WRITE ${OUT}.part "")
foreach(p ${PARTS})
  file(READ ${p} content)
  get_filename_component(n ${p} NAME)
  file(APPEND ${OUT}.part "// ---- ${n}\n${content}\n")
endforeach()
file(RENAME ${OUT}.part ${OUT})
