# The platform service registry, the image targets and the regional number formats.
target_sources(engine PRIVATE services.cpp image_target.cpp numbers.cpp)
