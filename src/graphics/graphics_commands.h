// The per-frame list of drawing commands, its sticky fault code, and the front
// end that the start-up and the frame composition call.
#pragma once

#include <cstdint>
#include <string>

enum GraphicsOpcode : int32_t {
    OpClear = 1,
    OpRect = 2,
    OpPresent = 3,
    OpLine = 4,
    OpTri2 = 5,
    OpView3d = 6,
    OpMatrix4 = 7,
    OpTri3 = 8,
    OpDepth = 9,
};

enum GraphicsFault : int32_t {
    FaultNone = 0,
    FaultMicrocodeMissing = 10,
    FaultMicrocodeInvalid = 11,
    FaultBadSize = 12,
    FaultWrongBackend = 13,
    FaultBackendInit = 14,
    FaultNotOpen = 15,
    FaultOpcodeNotDeclared = 16,
    FaultQueueFull = 17,
    FaultBadView3d = 18,
    FaultOpcodeUnsupported = 19,
    FaultRenderClear = 21,
    FaultRenderRect = 22,
    FaultRenderLine = 23,
    FaultNoGlContext = 24,
    FaultFramebufferFormat = 25,
    FaultFramebufferUnavailable = 26,
};

constexpr int32_t GraphicsCommandCapacity = 131072;
constexpr int32_t GraphicsWindowWidth = 960;
constexpr int32_t GraphicsWindowHeight = 768;
// The colour of appendClearCommand.
constexpr uint32_t DefaultClearColor = 0xFF101510u;

struct GraphicsCommand {
    int32_t opcode;
    int32_t intArgs[5];  // a1 to a5
    float floatArgs[16]; // f0 to f15
};

// The deliverable's own backend name ("Software", "OpenGL" or "D3D11"), defined by
// the entry file; declared here so that the definition there has external linkage.
extern const char* const defaultBackendName;

// Set when the backend opened; presentFrame shows nothing while it is clear.
extern int32_t graphicsOpen;
// The name startGraphics received, trimmed and upper-cased.
extern std::string requestedBackendName;

// Opens the backend at 960 x 768; on false its "ERROR: ostra start fault=" line is logged.
bool startGraphics(const std::string& backendName, const std::string& microcodePath);
// Appends PRESENT and executes the list; a fault ends the process with ExitRenderError.
void presentFrame();
void stopGraphics();

// Index of the new record, or -1 with the fault code set (or left as it was).
int32_t reserveGraphicsCommand(int32_t opcode);
bool appendGraphicsCommand(int32_t opcode, int32_t a1, int32_t a2, int32_t a3, int32_t a4,
                           int32_t a5);
bool appendClearCommand();
bool appendRectCommand(int32_t x, int32_t y, int32_t width, int32_t height, int32_t color);
bool appendTri3Command(float x1, float y1, float z1, float x2, float y2, float z2, float x3,
                       float y3, float z3, int32_t color);
bool appendView3dCommand(float fov, float nearPlane, float farPlane);
bool appendMatrix4Command(const float matrix[16]);

std::string getBackendMessage();
int32_t getGraphicsFault();
std::string getBackendName();
std::string getRequestedBackendName();
int32_t getBackendInterfaceVersion();
