# cmake -DLIST=<list> -DOWN=<marker> -DLAYER_LISTS=<list|list|...> -P QuorvelJoinMetatypeLists.cmake
# Rewrites a target's list of moc outputs as its own entries (those whose path holds OWN) followed
# by every entry of the other lists. The target's own step does not always write the list again,
# so the other entries are dropped first and the result is the same however often it runs.
file(STRINGS ${LIST} entries)
list(FILTER entries INCLUDE REGEX "${OWN}")
string(REPLACE "|" ";" layer_lists "${LAYER_LISTS}")
foreach(layer_list ${layer_lists})
  file(STRINGS ${layer_list} layer_entries)
  list(APPEND entries ${layer_entries})
endforeach()
list(JOIN entries "\n" content)
file(WRITE ${LIST} "${content}\n")
