# The symbols are filtered by grep: a CMake regular expression over the whole nm listing takes seconds.
execute_process(COMMAND nm -C ${ARQUIVO}
                COMMAND grep -E "QWidget|QApplication|QGuiApplication|QPixmap|QColor|QFont"
                OUTPUT_VARIABLE achados RESULTS_VARIABLE rcs)
list(GET rcs 0 rc_nm)
list(GET rcs 1 rc_grep)
if(NOT rc_nm EQUAL 0)
  message(FATAL_ERROR "nm failed on ${ARQUIVO}")
endif()
if(rc_grep EQUAL 0)
  string(REGEX MATCHALL "[^\n]+" achados "${achados}")
  list(LENGTH achados n)
  list(SUBLIST achados 0 5 exemplo)
  list(JOIN exemplo "\n" exemplo)
  message(FATAL_ERROR "roteirizacao_core reaches Qt Gui/Widgets (${n} symbols), e.g.:\n${exemplo}")
elseif(NOT rc_grep EQUAL 1)
  message(FATAL_ERROR "grep failed (${rc_grep})")
endif()
message(STATUS "core links no Qt Gui/Widgets symbol")
