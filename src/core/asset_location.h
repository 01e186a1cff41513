// Finding the packaged asset tree and the CSV directory before anything loads.
#pragma once

#include <string>

bool hasPackagedAssets(const std::string& root);
std::string locateAssetRoot();
std::string resolveCsvDirectory(const std::string& argument, const std::string& assetRoot);
