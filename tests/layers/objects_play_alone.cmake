# The game objects and the play scene link with the layers below them, the records and
# the unit of the game's globals alone: every file of objects/ and play/ is linked
# (whole archives), the rest only as needed, and nothing else of the front end. A name
# they take from above anything but those globals then fails the build.
option(PLAYER_LAYER_CHECK_OBJECTS "Check that objects/ and play/ link without the front end" OFF)
if(PLAYER_LAYER_CHECK_OBJECTS)
  add_executable(objects_play_alone ${CMAKE_CURRENT_LIST_DIR}/objects_play_alone.cpp)
  target_link_libraries(objects_play_alone PRIVATE
    "$<LINK_LIBRARY:WHOLE_ARCHIVE,objects,play>"
    "$<LINK_GROUP:RESCAN,globals,records,content,graphics,shell,platform>"
    PkgConfig::SDL2 PkgConfig::FREETYPE PkgConfig::FONTCONFIG PkgConfig::VORBISFILE
    PkgConfig::FLUIDSYNTH PkgConfig::X11 Boost::boost Threads::Threads ${CMAKE_DL_LIBS})
endif()
