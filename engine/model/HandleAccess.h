#pragma once
// The engine's handles (Document, Range, Shape …) keep their implementation
// private; the engine's own code reaches it through this friend, whose
// definition only the engine includes (engine/uno/Access.h).
namespace engine::uno {
struct Access;
}
