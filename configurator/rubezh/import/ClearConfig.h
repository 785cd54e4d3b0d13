#pragma once

namespace pyratune {

class ControllerWindow;
class TRubezhDrv;

// Removes every device and zone of `driver` (nodes, their objects and their host data, through
// the window) and forgets the text of the last imported file, so that the next import asks no
// rename question. The tree is disabled and not repainted meanwhile; afterwards it is enabled
// again, and so is actSave, also after a failure, which is passed on.
void ClearConfig(ControllerWindow& window, TRubezhDrv& driver);

}  // namespace pyratune
