# Core files (no widget headers): the log file, the preferences file, the exchange files.
target_sources(strivelog_core PRIVATE
)

# Widget files: the application object, the menu bar and the commands.
target_sources(strivelog_gui PRIVATE
)
