# Read by CTest once every test program has listed its cases: the longest
# cases start first. A fresh build has no times of an earlier run, and CTest
# would start the cases in the order they are listed, the longest of them near
# the end, where they run on while the other slots stand idle. (The cases that
# wait for one web engine or one X server at a time get their cost where they
# are added.) A cost is the case's rough time in seconds on a small machine;
# CTest's own record of the last run's times takes over once there is one.
set(_vardlo_costs
  "^Modes/HighlightLengthEndToEnd\\." 150
  "^YouTubeEndToEnd\\." 100
  "^TeamLogoSwapKill\\." 100
  "^Modes/AdaptiveBitrateLink\\." 90
  "^RecordingStart\\.A4K" 90
  "^AccountLinkReaderFuzz\\.RandomAndMutated" 80
  "^AllStyles(Recording|Placement)\\." 70
  "^KWImageMovieWriterTest\\." 60
  "^RemoteCommandFixture\\.(ABurstOfSwaps|RandomAndMutated)" 60
  "^TQRecordingControlTest\\.AHighlight" 50
  "^RemoteEndToEnd\\." 50
  "^BoardSwapFrames\\." 50
)
foreach(_program platform app remote scoreboard capture live main_screen editors settings_screen media_library partner fuzz)
  foreach(_case IN LISTS ${_program}_tests_TESTS)
    set(_pairs ${_vardlo_costs})
    while(_pairs)
      list(POP_FRONT _pairs _pattern _cost)
      if(_case MATCHES "${_pattern}")
        set_tests_properties("${_case}" PROPERTIES COST ${_cost})
        break()
      endif()
    endwhile()
  endforeach()
endforeach()
