unit Ansi;

interface

resourcestring
  SCafe = 'Café';

implementation

end.
