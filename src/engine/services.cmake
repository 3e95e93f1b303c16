# The platform service registry, the image targets, the regional number formats, the settings and
# the package storage rules.
target_sources(engine PRIVATE services.cpp image_target.cpp numbers.cpp settings.cpp content_storage.cpp)
