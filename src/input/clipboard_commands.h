// Select All, Copy and Paste on the active selection, and the context menu.
#pragma once

#include <cstdint>

void openContextMenu(int32_t x, int32_t y);
void handleContextMenuClick(int32_t x, int32_t y);
void selectAll();
void copySelectionToClipboard();
void pasteClipboardIntoInput();
void closeContextMenu();
