#pragma once
// Whether the user may install software: on the NT family, whether the user's security
// context is granted access by a descriptor that allows only the Administrators group; on
// other platforms every user may. Failures throw bare texts naming their step.
bool HasAdminRights();
bool CheckAdminAccess();
