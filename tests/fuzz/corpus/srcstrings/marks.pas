unit U;
interface
resourcestring
  SMark = #$FEFF'a';
  SLine = 'one'#13#10'two'#9'three';
const C = 'x';
implementation
